/*
 * Reads one structure BSP from a map. Load reads the 648-byte header; ReadSubmeshes then walks the
 * lightmaps and their materials, making one submesh per material from a copy of the material
 * record, with its pointers rewritten as file offsets. Vertices, triangles and, on PC, lightmap
 * vertices are then viewed in the file. Vertex positions build each submesh's box and the centroid
 * sums. ReplaceVertices swaps in edited vertices and rebuilds the boxes and sums, and
 * WriteEditedVertices writes the edited vertices back.
 */
#include "bsp/Bsp.h"

#include <algorithm>

#include "common/Format.h"
#include "format/TagRelations.h"

namespace vexlan {

namespace {
constexpr uint32_t kBspHeaderSize = 648;
constexpr uint32_t kLightmapSize = 32;
// One triangle record is six bytes.
constexpr uint32_t kSurfaceSize = 6;
} // namespace

// Only the loaded data is cleared; the reader and tag references stay.
void CBsp::Reset() {
    submeshes_.clear();
    sum_ = {};
    summed_ = 0;
    bspMagic_ = 0;
    vertexBlock_.reset();
    lightmapTag_.reset();
    clusters_ = {};
}

void CBsp::Load(uint32_t headerOffset, uint32_t bspMagic, MapLayout layout, ILogSink& log,
                std::optional<BspVertexBlock> vertexBlock) {
    bspMagic_ = bspMagic;
    vertexBlock_ = vertexBlock;
    uint8_t header[kBspHeaderSize];
    // When the header cannot be read, it is reported and nothing else is read.
    if (!reader_.Read(headerOffset, header, sizeof header)) {
        reader_.ReportSkipped("structure BSP header", headerOffset, 1, kBspHeaderSize);
        return;
    }
    lightmapTag_ = LoadAt<uint32_t>(header, 0x0C);
    // MapLayout::None reads no submeshes.
    if (layout != MapLayout::None)
        ReadSubmeshes(header, layout, log);
    // Only the PC BSP structure's cluster layout is known; other maps are culled by the frustum.
    if (layout == MapLayout::Pc)
        clusters_.Read(reader_, header, bspMagic_);
}

void CBsp::ReadSubmeshes(const uint8_t* header, MapLayout layout, ILogSink& log) {
    // Header pointers minus bspMagic_ give file offsets: a pointer 0x812000 with magic 0x800000
    // gives offset 0x12000.
    const uint32_t surfaces = LoadAt<uint32_t>(header, 0xFC) - bspMagic_;
    std::vector<uint8_t> lightmaps;
    reader_.ReadBlock(LoadAt<uint32_t>(header, 0x108) - bspMagic_, LoadAt<int32_t>(header, 0x104),
                      kLightmapSize, lightmaps, "BSP lightmaps");
    const bool pc = layout == MapLayout::Pc;
    std::vector<VertexPlaces> places;
    // Integer division drops a trailing partial record.
    for (size_t l = 0; l < lightmaps.size() / kLightmapSize; ++l) {
        const uint8_t* lightmap = lightmaps.data() + l * kLightmapSize;
        const int16_t lightmapIndex = LoadAt<int16_t>(lightmap, 0x00);
        std::vector<uint8_t> materials;
        reader_.ReadBlock(LoadAt<uint32_t>(lightmap, 0x18) - bspMagic_,
                          LoadAt<int32_t>(lightmap, 0x14), kMaterialSize, materials,
                          "BSP materials");
        for (size_t m = 0; m < materials.size() / kMaterialSize; ++m) {
            // On PC one place is pushed per submesh in the same order, so places[k] belongs to
            // submesh k in the loop below.
            Submesh& submesh = submeshes_.emplace_back();
            std::copy_n(materials.data() + m * kMaterialSize, kMaterialSize,
                        submesh.material.data());
            uint8_t* material = submesh.material.data();
            // The copy's vertex pointer at 0xF8 becomes a file offset, which Xbox reads use.
            StoreAt<uint32_t>(material, 0xF8, LoadAt<uint32_t>(material, 0xF8) - bspMagic_);
            submesh.stride = pc ? kPcBspVertexSize : kXboxBspVertexSize;
            if (pc) {
                places.push_back(PlacesOf(material, submesh.stride));
                // On PC, 0xE4 is overwritten with the low 32 bits of the rendered place, the field
                // that ReadVertices reads.
                StoreAt<uint32_t>(material, 0xE4, static_cast<uint32_t>(places.back().rendered));
            }
            submesh.firstSurface = LoadAt<uint32_t>(material, 0x14);
            // 0x14 becomes the file offset of the first triangle: first surface 10 gives the
            // surfaces offset plus 60.
            StoreAt<uint32_t>(material, 0x14, surfaces + submesh.firstSurface * kSurfaceSize);
            submesh.texCoordOffset = pc ? 0x30 : 0x18;
            submesh.lightmapIndex = lightmapIndex;
        }
    }
    // The sums start over, so the centroid covers only this BSP's submeshes.
    sum_ = {};
    summed_ = 0;
    for (size_t k = 0; k < submeshes_.size(); ++k) {
        Submesh& submesh = submeshes_[k];
        log.Print(Format("Loading Submesh[%d]\n", static_cast<int>(k)), Tone::Step);
        // Xbox vertices are read through 0xF8. PC vertices are read through 0xE4 unless they run
        // past the vertex block, which is reported instead.
        if (!pc || places[k].fits)
            ReadVertices(submesh, pc ? 0xE4 : 0xF8);
        else
            ReportOutsideBlock(submesh);
        // Triangles are read even when the vertices were skipped.
        ReadTriangles(submesh);
        if (pc)
            ViewLightmapVertices(submesh, places[k].lightmap);
        AddToBounds(submesh);
    }
}

CBsp::VertexPlaces CBsp::PlacesOf(const uint8_t* material, uint32_t stride) const {
    const uint32_t address = LoadAt<uint32_t>(material, 0xE4);
    const int32_t rendered = LoadAt<int32_t>(material, 0xB4);
    VertexPlaces places;
    // With a nonzero address, or no vertex block, the vertices lie at the translated address and
    // the lightmap vertices right after them. For example, 100 vertices of stride s put the
    // lightmap at the start plus 100·s, and a negative count counts as 0.
    if (address != 0 || !vertexBlock_) {
        places.rendered = uint32_t{address - bspMagic_};
        places.lightmap = places.rendered + static_cast<uint64_t>(std::max(rendered, 0)) * stride;
        return places;
    }
    // Both offsets count from the vertex block, whose records they must stay inside.
    const uint64_t renderedAt = LoadAt<uint32_t>(material, 0xB8);
    const uint64_t lightmapAt = LoadAt<uint32_t>(material, 0xCC);
    const int32_t lightmapCount = LoadAt<int32_t>(material, 0xC8);
    places.rendered = vertexBlock_->offset + renderedAt;
    places.lightmap = vertexBlock_->offset + lightmapAt;
    const uint64_t renderedBytes = static_cast<uint64_t>(std::max(rendered, 0)) * stride;
    const uint64_t lightmapBytes =
        static_cast<uint64_t>(std::max(lightmapCount, 0)) * kLightmapVertexSize;
    // Files reach 2 GiB at most: a place past 4 GiB is outside any.
    places.fits = renderedAt <= vertexBlock_->size &&
                  renderedBytes <= vertexBlock_->size - renderedAt && places.rendered <= UINT32_MAX;
    if (lightmapAt > vertexBlock_->size || lightmapBytes > vertexBlock_->size - lightmapAt)
        places.lightmap = UINT64_MAX; // drawn unlit, which drawing says
    return places;
}

void CBsp::ReportOutsideBlock(const Submesh& submesh) const {
    const uint8_t* material = submesh.material.data();
    reader_.ReportSkipped(Format(
        "Skipped submesh vertices: %d vertices at +0x%X run past the BSP's vertex block (%llu "
        "bytes at 0x%llX).\n",
        LoadAt<int32_t>(material, 0xB4), LoadAt<uint32_t>(material, 0xB8),
        static_cast<unsigned long long>(vertexBlock_->size),
        static_cast<unsigned long long>(vertexBlock_->offset)));
}

void CBsp::ReadVertices(Submesh& submesh, uint32_t vertexPointerAt) {
    const uint8_t* material = submesh.material.data();
    const uint32_t vertexOffset = LoadAt<uint32_t>(material, vertexPointerAt);
    // vertexOffsetKnown records whether ViewBlock managed to view all 0xB4-count records.
    submesh.vertexOffsetKnown =
        reader_.ViewBlock(vertexOffset, LoadAt<int32_t>(material, 0xB4), submesh.stride,
                          submesh.vertexBytes, "submesh vertices");
    submesh.vertexOffset = vertexOffset;
}

void CBsp::ReadTriangles(Submesh& submesh) {
    const uint8_t* material = submesh.material.data();
    // The offset is the one rewritten at 0x14, and the count is at 0x18.
    reader_.ViewArray(LoadAt<uint32_t>(material, 0x14), LoadAt<int32_t>(material, 0x18),
                      kSurfaceSize, submesh.indices, "submesh triangles");
    submesh.lightmapVertexCount = LoadAt<int32_t>(material, 0xC8);
    submesh.textureIndex = tags_.TextureOfShader(submesh.ShaderId());
}

// A lit PC material's lightmap vertices lie at `at`. Counts that do not agree, or that run past
// the map, leave the material without them: drawing then says so and draws it unlit, so nothing
// is reported (or counted as damage) here.
void CBsp::ViewLightmapVertices(Submesh& submesh, uint64_t at) {
    const uint8_t* material = submesh.material.data();
    const int32_t rendered = LoadAt<int32_t>(material, 0xB4);
    // The lightmap vertices are skipped when there is no lightmap, when the rendered count is not
    // positive, or when the lightmap count or the viewed vertex count differs from it.
    if (submesh.lightmapIndex == kNoLightmap || rendered <= 0 ||
        submesh.lightmapVertexCount != rendered ||
        submesh.VertexCount() != static_cast<size_t>(rendered))
        return;
    // Fit is checked first, so a bad place is skipped without a report.
    if (reader_.FitsRecords(at, static_cast<uint64_t>(rendered), kLightmapVertexSize))
        reader_.ViewBlock(at, rendered, kLightmapVertexSize, submesh.lightmapVertexBytes,
                          "submesh lightmap vertices");
}

// Adds every vertex to the centroid sums and to the submesh's box; the first vertex sets both
// corners, so a box never stretches to the origin.
void CBsp::AddToBounds(Submesh& submesh) {
    const size_t vertices = submesh.VertexCount();
    const uint8_t* bytes = submesh.vertexBytes.data();
    // An empty submesh adds nothing and keeps its box state.
    if (vertices == 0)
        return;
    Vector3 sum = sum_;
    // An existing box is extended; without one, the first vertex sets both corners.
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
    // The new bytes must be the same size as the old ones, and the old ones must have been viewed
    // whole.
    if (!submesh.vertexOffsetKnown || bytes.size() != submesh.vertexBytes.size())
        return false;
    submesh.vertexBytes = CMapView(std::move(bytes));
    submesh.edited = true;
    // The boxes and the centroid are those of the vertices as they are now.
    sum_ = {};
    summed_ = 0;
    // The sums span all submeshes, so every box is cleared and rebuilt.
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
    // With no vertices summed, the centroid is the origin.
    if (summed_ == 0)
        return {};
    const float n = static_cast<float>(summed_);
    return {sum_.x / n, sum_.y / n, sum_.z / n};
}

std::string CBsp::MeshInfo(int k) const {
    // The unsigned compare also rejects negative k: -1 becomes 0xFFFFFFFF.
    if (static_cast<uint32_t>(k) >= static_cast<uint32_t>(SubmeshCount()))
        return "Vexlan Error:  Invalid Mesh";
    const Submesh& submesh = GetSubmesh(k);
    return Format("Triangle Count: %d\r\n", static_cast<int>(submesh.TriangleCount())) +
           tags_.TagInfoText(submesh.ShaderId());
}

} // namespace vexlan
