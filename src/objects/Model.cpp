/*
 * Reads a render model's tag data from the map: the header's UV scales, its shader list, and
 * geometries whose parts each hold a triangle strip and a vertex array. LoadCommon walks these
 * blocks in order and calls ReadPart for each part. The layout subclasses only say where a part's
 * strip and vertices lie, how large a vertex is and how to decode one. Strips and vertices stay as
 * views into the map, and only positions are read at load, to grow the bounding box. Texture
 * indices stay 0 until ResolveShaders maps each shader tag through the compiled tag relations.
 */
#include "objects/Model.h"

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/TagRelations.h"

namespace vexlan {

namespace {
// These are the record sizes of each layout, and the part size sets the stride LoadCommon walks.
constexpr uint32_t kModelHeaderSize = 232;
constexpr uint32_t kShaderRefSize = 32;
constexpr uint32_t kGeometrySize = 48;
constexpr uint32_t kPcPartSize = 132;
constexpr uint32_t kXboxPartSize = 104;
constexpr uint32_t kPcVertexSize = 68;
constexpr uint32_t kXboxVertexSize = 32;
} // namespace

void CModel::ResolveShaders(const CTagRelations& tags) {
    // Index i of textureIndices_ matches shader i, because LoadCommon sizes both lists together.
    for (size_t i = 0; i < shaders_.size(); ++i)
        textureIndices_[i] = tags.TextureOfShader(shaders_[i]);
}

void CModel::GetBounds(float bounds[6]) const {
    // The output holds the minimum x, y, z followed by the maximum x, y, z.
    for (size_t i = 0; i < bounds_.size(); ++i)
        bounds[i] = bounds_[i];
}

std::string CModel::GetInfoText() const {
    // Each dimension is the maximum minus the minimum, so a box from -1 to 3 on x prints 4.000.
    return "Model Name: " + name_ + "\r\n" +
           Format("Model Size: %.3f x %.3f x %.3f\r\n", bounds_[3] - bounds_[0],
                  bounds_[4] - bounds_[1], bounds_[5] - bounds_[2]) +
           Format("Approx. Model Triangle Count: %d\r\n", triangleCount_);
}

void CModel::Clear() {
    name_.clear();
    uScale_ = vScale_ = 0;
    shaders_.clear();
    textureIndices_.clear();
    geometries_.clear();
    bounds_ = {};
    triangleCount_ = 0;
}

bool CModel::PartTexture(const ModelPart& part, uint32_t& texture) const {
    if (part.shaderIndex < 0 || static_cast<size_t>(part.shaderIndex) >= textureIndices_.size())
        return false;
    texture = textureIndices_[static_cast<size_t>(part.shaderIndex)];
    return true;
}

// The box starts at the origin, so it always contains the model's own origin.
void CModel::GrowBounds(const ModelVertex& vertex) {
    // bounds_[0..2] are the minimums and bounds_[3..5] the maximums. A vertex at x = -2 lowers the
    // x minimum from 0 to -2 and leaves the maximum unchanged.
    const float position[3] = {vertex.x, vertex.y, vertex.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (position[axis] > bounds_[axis + 3])
            bounds_[axis + 3] = position[axis];
        if (position[axis] < bounds_[axis])
            bounds_[axis] = position[axis];
    }
}

void CModel::ReadPart(const CMapReader& reader, uint32_t magic, const uint8_t* part,
                      ModelPart& out) {
    const PartLocation at = Locate(reader, magic, part);
    out.shaderIndex = at.shaderIndex;
    // Triangles are counted before the vertex check, so a part with no vertices still adds to the
    // approximate count.
    AddStripTriangles(at.triangleCount);
    if (at.vertexCount == 0)
        return; // a part without vertices keeps no arrays
    // A strip of n triangles has n + 2 indices; reading only n would drop the last two triangles.
    reader.ViewArray(at.stripOffset, int64_t{at.triangleCount} + 2, 2, out.strip,
                     "model strip indices");
    // The vertex size and decoder are set before the view is taken, since VertexCount and Vertex
    // depend on them.
    out.vertexSize = VertexSize();
    out.readVertex = ReaderOfVertices();
    reader.ViewBlock(at.vertexOffset, at.vertexCount, out.vertexSize, out.vertexBytes,
                     "model vertices");
    // Both layouts store the position first; the rest of a vertex is read when it is drawn.
    const uint8_t* bytes = out.vertexBytes.data();
    for (size_t i = 0; i < out.VertexCount(); ++i) {
        const uint8_t* v = bytes + i * out.vertexSize;
        // u and v are left 0 because only positions feed the bounds.
        GrowBounds({LoadAt<float>(v, 0), LoadAt<float>(v, 4), LoadAt<float>(v, 8), 0, 0});
    }
}

bool CModel::LoadCommon(const CMapReader& reader, uint32_t magic, uint32_t metaOffset,
                        uint32_t partSize) {
    uint8_t header[kModelHeaderSize];
    // A header that cannot be read whole is reported and leaves the model empty.
    if (!reader.Read(metaOffset, header, sizeof header)) {
        reader.ReportSkipped("model header", metaOffset, 1, kModelHeaderSize);
        return false;
    }
    // The UV scales sit at offsets 48 and 52 of the header.
    uScale_ = LoadAt<float>(header, 48);
    vScale_ = LoadAt<float>(header, 52);

    std::vector<uint8_t> shaders;
    // The shader count is at header offset 220 and its address at 224. Each 32-byte reference
    // holds the shader tag id at byte 12.
    reader.ReadBlock(LoadAt<uint32_t>(header, 224) - magic, LoadAt<uint32_t>(header, 220),
                     kShaderRefSize, shaders, "model shaders");
    // The number of references comes from the size of the returned buffer, not from the stored
    // count.
    for (size_t i = 0; i < shaders.size() / kShaderRefSize; ++i)
        shaders_.push_back(LoadAt<uint32_t>(shaders.data(), i * kShaderRefSize + 12));
    textureIndices_.assign(shaders_.size(), 0);

    std::vector<uint8_t> geometries;
    // The geometry count is at offset 208 and its address at 212. Each 48-byte geometry gives its
    // part count at 36 and its parts address at 40.
    reader.ReadBlock(LoadAt<uint32_t>(header, 212) - magic, LoadAt<uint32_t>(header, 208),
                     kGeometrySize, geometries, "model geometries");
    geometries_.resize(geometries.size() / kGeometrySize);
    // One buffer is reused for every geometry's parts.
    std::vector<uint8_t> parts;
    for (size_t g = 0; g < geometries_.size(); ++g) {
        const uint8_t* geometry = geometries.data() + g * kGeometrySize;
        const uint32_t partCount = LoadAt<uint32_t>(geometry, 36);
        // A geometry without parts keeps an empty part list.
        if (partCount == 0)
            continue;
        reader.ReadBlock(LoadAt<uint32_t>(geometry, 40) - magic, partCount, partSize, parts,
                         "model parts");
        // The part list is likewise sized from the returned buffer.
        geometries_[g].resize(parts.size() / partSize);
        for (size_t p = 0; p < geometries_[g].size(); ++p)
            ReadPart(reader, magic, parts.data() + p * partSize, geometries_[g][p]);
    }
    return true;
}

void CPcModel::Init(std::string name, uint32_t vertexBlock, uint32_t indexBlock) {
    name_ = std::move(name);
    vertexBlock_ = vertexBlock;
    indexBlock_ = indexBlock;
}

void CPcModel::Load(const CMapReader& reader, uint32_t magic, uint32_t metaOffset) {
    LoadCommon(reader, magic, metaOffset, kPcPartSize);
}

uint32_t CPcModel::VertexSize() const {
    return kPcVertexSize;
}

CModel::PartLocation CPcModel::Locate(const CMapReader&, uint32_t, const uint8_t* part) const {
    // Shader index is at 4, triangle count at 72, strip at 76, vertex count at 88 and vertex
    // offset at 100. The offsets are relative to the shared blocks, so vertex offset 0x40 with a
    // vertex block at 0x1000 gives 0x1040.
    return {LoadAt<int16_t>(part, 4), LoadAt<int32_t>(part, 72),
            indexBlock_ + LoadAt<uint32_t>(part, 76), LoadAt<uint32_t>(part, 88),
            vertexBlock_ + LoadAt<uint32_t>(part, 100)};
}

namespace {

ModelVertex PcVertex(const uint8_t* v) {
    // PC vertices store u and v as floats at bytes 48 and 52.
    return {LoadAt<float>(v, 0), LoadAt<float>(v, 4), LoadAt<float>(v, 8), LoadAt<float>(v, 48),
            LoadAt<float>(v, 52)};
}

ModelVertex XboxVertex(const uint8_t* v) {
    // Xbox u and v are signed 16-bit values scaled by 1/32767, so 32767 reads as 1.0 and -16384 as
    // about -0.5.
    return {LoadAt<float>(v, 0), LoadAt<float>(v, 4), LoadAt<float>(v, 8),
            LoadAt<int16_t>(v, 24) / 32767.0f, LoadAt<int16_t>(v, 26) / 32767.0f};
}

} // namespace

VertexReader CPcModel::ReaderOfVertices() const {
    return PcVertex;
}

void CXboxModel::Load(const CMapReader& reader, uint32_t magic, uint32_t metaOffset) {
    LoadCommon(reader, magic, metaOffset, kXboxPartSize);
}

uint32_t CXboxModel::VertexSize() const {
    return kXboxVertexSize;
}

// The part points at a vertex reference; the vertices' address is the word 4 bytes after it.
CModel::PartLocation CXboxModel::Locate(const CMapReader& reader, uint32_t magic,
                                        const uint8_t* part) const {
    uint8_t reference[12];
    // Both the reference's address and the address it holds are translated by subtracting magic.
    reader.ReadPadded(LoadAt<uint32_t>(part, 100) + 4u - magic, reference, sizeof reference);
    return {LoadAt<int16_t>(part, 4), LoadAt<int32_t>(part, 72), LoadAt<uint32_t>(part, 76) - magic,
            LoadAt<uint32_t>(part, 88), LoadAt<uint32_t>(reference, 0) - magic};
}

VertexReader CXboxModel::ReaderOfVertices() const {
    return XboxVertex;
}

} // namespace vexlan
