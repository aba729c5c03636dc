#include "bsp/Bsp.h"

#include <algorithm>

#include "common/Format.h"
#include "format/TagRelations.h"

namespace vexlan {

namespace {
constexpr uint32_t kBspHeaderSize = 648;
constexpr uint32_t kLightmapSize = 32;
constexpr uint32_t kSurfaceSize = 6;
} // namespace

void CBsp::Reset() {
    submeshes_.clear();
    sum_ = {};
    summed_ = 0;
    bspMagic_ = 0;
    lightmapTag_.reset();
    clusters_ = {};
}

void CBsp::Load(uint32_t headerOffset, uint32_t bspMagic, MapLayout layout, ILogSink& log) {
    bspMagic_ = bspMagic;
    uint8_t header[kBspHeaderSize];
    if (!reader_.Read(headerOffset, header, sizeof header)) {
        reader_.ReportSkipped("structure BSP header", headerOffset, 1, kBspHeaderSize);
        return;
    }
    lightmapTag_ = LoadAt<uint32_t>(header, 0x0C);
    if (layout != MapLayout::None)
        ReadSubmeshes(header, layout, log);
    // Only the PC BSP structure's cluster layout is known; other maps are culled by the frustum.
    if (layout == MapLayout::Pc)
        clusters_.Read(reader_, header, bspMagic_);
}

void CBsp::ReadSubmeshes(const uint8_t* header, MapLayout layout, ILogSink& log) {
    const uint32_t surfaces = LoadAt<uint32_t>(header, 0xFC) - bspMagic_;
    std::vector<uint8_t> lightmaps;
    reader_.ReadBlock(LoadAt<uint32_t>(header, 0x108) - bspMagic_, LoadAt<int32_t>(header, 0x104),
                      kLightmapSize, lightmaps, "BSP lightmaps");
    const bool pc = layout == MapLayout::Pc;
    for (size_t l = 0; l < lightmaps.size() / kLightmapSize; ++l) {
        const uint8_t* lightmap = lightmaps.data() + l * kLightmapSize;
        const int16_t lightmapIndex = LoadAt<int16_t>(lightmap, 0x00);
        std::vector<uint8_t> materials;
        reader_.ReadBlock(LoadAt<uint32_t>(lightmap, 0x18) - bspMagic_,
                          LoadAt<int32_t>(lightmap, 0x14), kMaterialSize, materials,
                          "BSP materials");
        for (size_t m = 0; m < materials.size() / kMaterialSize; ++m) {
            Submesh& submesh = submeshes_.emplace_back();
            std::copy_n(materials.data() + m * kMaterialSize, kMaterialSize,
                        submesh.material.data());
            uint8_t* material = submesh.material.data();
            StoreAt<uint32_t>(material, 0xF8, LoadAt<uint32_t>(material, 0xF8) - bspMagic_);
            if (pc)
                StoreAt<uint32_t>(material, 0xE4, LoadAt<uint32_t>(material, 0xE4) - bspMagic_);
            submesh.firstSurface = LoadAt<uint32_t>(material, 0x14);
            StoreAt<uint32_t>(material, 0x14, surfaces + submesh.firstSurface * kSurfaceSize);
            submesh.stride = pc ? kPcBspVertexSize : kXboxBspVertexSize;
            submesh.texCoordOffset = pc ? 0x30 : 0x18;
            submesh.lightmapIndex = lightmapIndex;
        }
    }
    sum_ = {};
    summed_ = 0;
    for (size_t k = 0; k < submeshes_.size(); ++k)
        ReadVertices(static_cast<int>(k), submeshes_[k], pc ? 0xE4 : 0xF8, log);
}

void CBsp::ReadVertices(int k, Submesh& submesh, uint32_t vertexPointerAt, ILogSink& log) {
    log.Print(Format("Loading Submesh[%d]\n", k), Tone::Step);
    const uint8_t* material = submesh.material.data();
    const uint32_t vertexOffset = LoadAt<uint32_t>(material, vertexPointerAt);
    submesh.vertexOffsetKnown =
        reader_.ViewBlock(vertexOffset, LoadAt<int32_t>(material, 0xB4), submesh.stride,
                          submesh.vertexBytes, "submesh vertices");
    submesh.vertexOffset = vertexOffset;
    reader_.ViewArray(LoadAt<uint32_t>(material, 0x14), LoadAt<int32_t>(material, 0x18),
                      kSurfaceSize, submesh.indices, "submesh triangles");
    submesh.lightmapVertexCount = LoadAt<int32_t>(material, 0xC8);
    if (vertexPointerAt == 0xE4)
        ViewLightmapVertices(submesh);
    AddToBounds(submesh);
    submesh.textureIndex = tags_.TextureOfShader(submesh.ShaderId());
}

// A lit PC material's lightmap vertices follow its rendered ones. Counts that do not agree, or
// that run past the map, leave the material without them: drawing then says so and draws it
// unlit, so nothing is reported (or counted as damage) here.
void CBsp::ViewLightmapVertices(Submesh& submesh) {
    const uint8_t* material = submesh.material.data();
    const int32_t rendered = LoadAt<int32_t>(material, 0xB4);
    if (submesh.lightmapIndex == kNoLightmap || rendered <= 0 ||
        submesh.lightmapVertexCount != rendered ||
        submesh.VertexCount() != static_cast<size_t>(rendered))
        return;
    const uint64_t at = uint64_t{LoadAt<uint32_t>(material, 0xE4)} +
                        static_cast<uint64_t>(rendered) * submesh.stride;
    if (reader_.FitsRecords(at, static_cast<uint64_t>(rendered), kLightmapVertexSize))
        reader_.ViewBlock(at, rendered, kLightmapVertexSize, submesh.lightmapVertexBytes,
                          "submesh lightmap vertices");
}

// Adds every vertex to the centroid sums and to the submesh's box; the first vertex sets both
// corners, so a box never stretches to the origin.
void CBsp::AddToBounds(Submesh& submesh) {
    const size_t vertices = submesh.VertexCount();
    const uint8_t* bytes = submesh.vertexBytes.data();
    if (vertices == 0)
        return;
    Vector3 sum = sum_;
    Vector3 low = submesh.hasBox ? submesh.boxMin : submesh.PositionIn(bytes, 0);
    Vector3 high = submesh.hasBox ? submesh.boxMax : submesh.PositionIn(bytes, 0);
    for (size_t v = 0; v < vertices; ++v) {
        const Vector3 p = submesh.PositionIn(bytes, v);
        sum = sum + p;
        low = {p.x < low.x ? p.x : low.x, p.y < low.y ? p.y : low.y, p.z < low.z ? p.z : low.z};
        high = {p.x > high.x ? p.x : high.x, p.y > high.y ? p.y : high.y,
                p.z > high.z ? p.z : high.z};
    }
    sum_ = sum;
    summed_ += vertices;
    submesh.boxMin = low;
    submesh.boxMax = high;
    submesh.hasBox = true;
}

bool CBsp::ReplaceVertices(int k, std::vector<uint8_t> bytes) {
    if (k < 0 || k >= SubmeshCount())
        return false;
    Submesh& submesh = submeshes_[static_cast<size_t>(k)];
    if (!submesh.vertexOffsetKnown || bytes.size() != submesh.vertexBytes.size())
        return false;
    submesh.vertexBytes = CMapView(std::move(bytes));
    submesh.edited = true;
    // The boxes and the centroid are those of the vertices as they are now.
    sum_ = {};
    summed_ = 0;
    for (Submesh& each : submeshes_) {
        each.hasBox = false;
        AddToBounds(each);
    }
    return true;
}

bool CBsp::WriteEditedVertices(CMapReader& writer) const {
    bool written = true;
    for (const Submesh& submesh : submeshes_) {
        if (submesh.edited)
            written = writer.Write(submesh.vertexOffset, submesh.vertexBytes.data(),
                                   submesh.vertexBytes.size()) &&
                      written;
    }
    return written;
}

Vector3 CBsp::Centroid() const {
    if (summed_ == 0)
        return {};
    const float n = static_cast<float>(summed_);
    return {sum_.x / n, sum_.y / n, sum_.z / n};
}

std::string CBsp::MeshInfo(int k) const {
    if (static_cast<uint32_t>(k) >= static_cast<uint32_t>(SubmeshCount()))
        return "Vexlan Error:  Invalid Mesh";
    const Submesh& submesh = GetSubmesh(k);
    return Format("Triangle Count: %d\r\n", static_cast<int>(submesh.TriangleCount())) +
           tags_.TagInfoText(submesh.ShaderId());
}

} // namespace vexlan
