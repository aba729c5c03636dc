#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/MeshPrimitive.h"
#include "export/TextureImage.h"

namespace tinygltf {
class Model;
}

namespace vexlan {

// One node of the scene: a name, a mesh or none, a place and turn, and texts for `extras`.
struct GltfNode {
    std::string name;
    int mesh = -1;
    std::array<double, 3> translation{};
    std::array<double, 4> rotation{0, 0, 0, 1};
    std::vector<std::pair<std::string, std::string>> texts; // extras: key and text
    std::vector<std::pair<std::string, double>> numbers;    // extras: key and number
};

// A glTF 2.0 document being built: one buffer holding every accessor (and, in a binary file,
// every image), meshes, materials, textures and a node tree under one root.
class CGltfDocument {
public:
    explicit CGltfDocument(const std::string& generator);
    ~CGltfDocument();
    CGltfDocument(const CGltfDocument&) = delete;
    CGltfDocument& operator=(const CGltfDocument&) = delete;

    // A mesh of the primitives, primitive i with material `materials[i]` (-1: none).
    int AddMesh(const std::string& name, const std::vector<MeshPrimitive>& primitives,
                const std::vector<int>& materials);
    // A material of one colour texture (-1: plain white), matte and seen from both sides, as the
    // 3D view draws every triangle. Given a `lightmaps` texture, its `extras` name it as
    // `lightmapTexture` (a texture info at TEXCOORD_1) for tools that multiply by it.
    int AddMaterial(const std::string& name, int texture, AlphaMode alpha, int lightmaps = -1);
    // A PNG texture, repeated (or, `clamped`, held at its edges) and filtered linearly as the 3D
    // view uploads it: held in the buffer, or, given a `uri`, in that file beside the document
    // (written by the caller).
    int AddTexture(const std::string& name, const std::vector<uint8_t>& png, const std::string& uri,
                   bool clamped = false);
    int AddNode(const GltfNode& node);
    void AddChild(int parent, int child);
    void SetRoot(int node);

    int MeshCount() const;
    int MaterialCount() const;
    int TextureCount() const;

    // Room in the buffer for this many bytes, so that it grows without copying.
    void Reserve(size_t bytes);
    // The document as one binary glTF file at `path`; false when it could not be written whole.
    bool WriteBinary(const std::string& path);
    // The document as a .gltf file at `path` with its buffer in `binUri` beside it; false when
    // either could not be written whole.
    bool WriteText(const std::string& path, const std::string& binUri);

private:
    int AddView(const void* data, size_t size, int target);
    int AddAccessor(const std::vector<float>& values, int components, bool bounds);
    int AddIndices(const std::vector<uint32_t>& indices, size_t vertexCount);
    void DropEmptyBuffer();

    std::unique_ptr<tinygltf::Model> model_;
};

} // namespace vexlan
