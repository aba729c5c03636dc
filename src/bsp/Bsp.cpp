#include "bsp/Bsp.h"

#include <algorithm>

#include "common/Colours.h"
#include "common/Format.h"
#include "map/TagRelations.h"

namespace vexlan {

namespace {
constexpr uint32_t kBspHeaderSize = 648;
constexpr uint32_t kLightmapSize = 32;
constexpr uint32_t kSurfaceSize = 6;
} // namespace

void CBsp::SetSource(uint32_t mapMagic, uint32_t bspMagic) {
    mapMagic_ = mapMagic;
    bspMagic_ = bspMagic;
}

void CBsp::Reset() {
    submeshes_.clear();
    sum_ = {};
    summed_ = 0;
    mapMagic_ = bspMagic_ = 0;
}

void CBsp::Load(uint32_t headerOffset, int32_t version) {
    uint8_t header[kBspHeaderSize];
    if (!reader_.Read(headerOffset, header, sizeof header)) {
        reader_.ReportSkipped("structure BSP header", headerOffset, 1, kBspHeaderSize);
        return;
    }
    tags_.MarkLightmap(LoadAt<uint32_t>(header, 0x0C));
    if (version == mapversion::kPc || version == mapversion::kXbox)
        ReadSubmeshes(header, version);
}

void CBsp::ReadSubmeshes(const uint8_t* header, int32_t version) {
    const uint32_t surfaces = LoadAt<uint32_t>(header, 0xFC) - bspMagic_;
    std::vector<uint8_t> lightmaps;
    reader_.ReadBlock(LoadAt<uint32_t>(header, 0x108) - bspMagic_, LoadAt<int32_t>(header, 0x104),
                      kLightmapSize, lightmaps, "BSP lightmaps");
    const bool pc = version == mapversion::kPc;
    for (size_t l = 0; l < lightmaps.size() / kLightmapSize; ++l) {
        const uint8_t* lightmap = lightmaps.data() + l * kLightmapSize;
        std::vector<uint8_t> materials;
        reader_.ReadBlock(LoadAt<uint32_t>(lightmap, 0x18) - bspMagic_, LoadAt<int32_t>(lightmap, 0x14),
                          kMaterialSize, materials, "BSP materials");
        for (size_t m = 0; m < materials.size() / kMaterialSize; ++m) {
            Submesh& submesh = submeshes_.emplace_back();
            std::copy_n(materials.data() + m * kMaterialSize, kMaterialSize, submesh.material.data());
            uint8_t* material = submesh.material.data();
            StoreAt<uint32_t>(material, 0xF8, LoadAt<uint32_t>(material, 0xF8) - bspMagic_);
            if (pc)
                StoreAt<uint32_t>(material, 0xE4, LoadAt<uint32_t>(material, 0xE4) - bspMagic_);
            StoreAt<uint32_t>(material, 0x14, surfaces + LoadAt<uint32_t>(material, 0x14) * kSurfaceSize);
            submesh.stride = pc ? kPcBspVertexSize : kXboxBspVertexSize;
            submesh.texCoordOffset = pc ? 0x30 : 0x18;
        }
    }
    sum_ = {};
    summed_ = 0;
    for (size_t k = 0; k < submeshes_.size(); ++k)
        ReadVertices(static_cast<int>(k), submeshes_[k], pc ? 0xE4 : 0xF8);
}

void CBsp::ReadVertices(int k, Submesh& submesh, uint32_t vertexPointerAt) {
    log_.Print(Format("Loading Submesh[%d]\n", k), kBlack);
    const uint8_t* material = submesh.material.data();
    reader_.ReadBlock(LoadAt<uint32_t>(material, vertexPointerAt), LoadAt<int32_t>(material, 0xB4),
                      submesh.stride, submesh.vertexBytes, "submesh vertices");
    std::vector<uint8_t> surfaces;
    reader_.ReadBlock(LoadAt<uint32_t>(material, 0x14), LoadAt<int32_t>(material, 0x18), kSurfaceSize,
                      surfaces, "submesh triangles");
    submesh.indices.resize(surfaces.size() / 2);
    std::copy_n(surfaces.data(), surfaces.size(), reinterpret_cast<uint8_t*>(submesh.indices.data()));
    for (size_t v = 0; v < submesh.VertexCount(); ++v)
        AddToBounds(k, submesh.Position(v));
    submesh.textureIndex = tags_.ShaderTexture(submesh.ShaderId());
}

void CBsp::AddToBounds(int k, Vector3 p) {
    if (k < 0 || k >= SubmeshCount())
        return;
    sum_ = sum_ + p;
    ++summed_;
    Submesh& submesh = submeshes_[static_cast<size_t>(k)];
    // The first vertex sets both corners, so a box never stretches to the origin.
    if (!submesh.hasBox) {
        submesh.boxMin = submesh.boxMax = p;
        submesh.hasBox = true;
        return;
    }
    submesh.boxMax = {std::max(submesh.boxMax.x, p.x), std::max(submesh.boxMax.y, p.y),
                      std::max(submesh.boxMax.z, p.z)};
    submesh.boxMin = {std::min(submesh.boxMin.x, p.x), std::min(submesh.boxMin.y, p.y),
                      std::min(submesh.boxMin.z, p.z)};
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
