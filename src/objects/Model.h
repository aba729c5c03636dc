#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "format/MapReader.h"
#include "format/MapTypes.h"

namespace vexlan {

class CTagRelations;

struct ModelVertex {
    float x, y, z;
    float u, v; // as stored: Xbox values already divided by 32767
};

// How a layout's stored vertex reads.
using VertexReader = ModelVertex (*)(const uint8_t* bytes);

// One triangle strip over its own vertices, both read where the map stores them: the open does
// not convert a model that nothing draws or exports.
struct ModelPart {
    int16_t shaderIndex = 0;
    CMapArray<uint16_t> strip; // as stored: indices may reach past the vertices
    CMapView vertexBytes;
    uint32_t vertexSize = 0;
    VertexReader readVertex = nullptr;

    size_t VertexCount() const { return vertexSize != 0 ? vertexBytes.size() / vertexSize : 0; }
    ModelVertex Vertex(size_t i) const {
        return readVertex(vertexBytes.data() + i * static_cast<size_t>(vertexSize));
    }
    bool StripInRange() const {
        const size_t vertices = VertexCount();
        for (size_t k = 0; k < strip.size(); ++k) {
            if (strip[k] >= vertices)
                return false;
        }
        return true;
    }
};

// A render model of either layout: what both keep and how both answer.
class CModel {
public:
    virtual ~CModel() = default;

    // Each shader's texture index, from the tag table compiled after the models were read.
    void ResolveShaders(const CTagRelations& tags);
    void GetBounds(float bounds[6]) const;
    std::string GetInfoText() const;
    void Clear();

    const std::string& Name() const { return name_; }
    int32_t TriangleCount() const { return triangleCount_; }
    float UScale() const { return uScale_; }
    float VScale() const { return vScale_; }
    const std::vector<std::vector<ModelPart>>& Geometries() const { return geometries_; }
    const std::vector<uint32_t>& TextureIndices() const { return textureIndices_; }
    const std::vector<TagId>& Shaders() const { return shaders_; }
    // The texture of a part, or false when its shader index lies outside the shader list.
    bool PartTexture(const ModelPart& part, uint32_t& texture) const;

protected:
    // Where a part's strip and vertices are, as its layout says.
    struct PartLocation {
        int16_t shaderIndex;
        int32_t triangleCount; // of the part's strip, which holds two indices more
        uint32_t stripOffset;
        uint32_t vertexCount;
        uint32_t vertexOffset;
    };
    virtual PartLocation Locate(const CMapReader& reader, uint32_t magic,
                                const uint8_t* part) const = 0;
    virtual uint32_t VertexSize() const = 0;
    virtual VertexReader ReaderOfVertices() const = 0;

    // Reads the header, shaders, geometries and their parts.
    bool LoadCommon(const CMapReader& reader, uint32_t magic, uint32_t metaOffset,
                    uint32_t partSize);
    void ReadPart(const CMapReader& reader, uint32_t magic, const uint8_t* part, ModelPart& out);
    void GrowBounds(const ModelVertex& vertex);
    void AddStripTriangles(int32_t triangles) {
        triangleCount_ = static_cast<int32_t>(static_cast<uint32_t>(triangleCount_) +
                                              static_cast<uint32_t>(triangles));
    }

    std::string name_;
    float uScale_ = 0;
    float vScale_ = 0;
    std::vector<TagId> shaders_;
    std::vector<uint32_t> textureIndices_;
    std::vector<std::vector<ModelPart>> geometries_;
    std::array<float, 6> bounds_{};
    int32_t triangleCount_ = 0;
};

// The PC layout: parts point into the map's shared model vertex and index blocks.
class CPcModel : public CModel {
public:
    void Init(std::string name, uint32_t vertexBlock, uint32_t indexBlock);
    void Load(const CMapReader& reader, uint32_t magic, uint32_t metaOffset);

private:
    PartLocation Locate(const CMapReader& reader, uint32_t magic,
                        const uint8_t* part) const override;
    uint32_t VertexSize() const override;
    VertexReader ReaderOfVertices() const override;
    uint32_t vertexBlock_ = 0;
    uint32_t indexBlock_ = 0;
};

// The Xbox layout: parts reach their vertices through a vertex reference.
class CXboxModel : public CModel {
public:
    void Init(std::string name) { name_ = std::move(name); }
    void Load(const CMapReader& reader, uint32_t magic, uint32_t metaOffset);

private:
    PartLocation Locate(const CMapReader& reader, uint32_t magic,
                        const uint8_t* part) const override;
    uint32_t VertexSize() const override;
    VertexReader ReaderOfVertices() const override;
};

} // namespace vexlan
