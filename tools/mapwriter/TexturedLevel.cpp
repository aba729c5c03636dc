#include "mapwriter/TexturedLevel.h"

#include <cmath>

#include "mapwriter/Bitmaps.h"

namespace vexlan::mapwriter {

namespace {

constexpr int kPatchColumns = 25; // quads per row of a patch, one world unit each

int PatchRows(const TexturedLevelSize& size) {
    return std::max(1, size.trianglesPerSubmesh / (2 * kPatchColumns));
}

int PatchesPerRow(const TexturedLevelSize& size) {
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(size.submeshes) *
                                                            PatchRows(size) / kPatchColumns))));
}

// Formats and sizes in turn: DXT1 at full size, DXT3 at half, DXT5 at full, 32-bit at a quarter.
BitmapDesc NoiseBitmap(int index, int fullSize, uint32_t& seed) {
    static constexpr struct {
        int format;
        int divisor;
        int bytesPerBlock; // of 4 x 4 pixels
    } kKinds[] = {{14, 1, 8}, {15, 2, 16}, {16, 1, 16}, {11, 4, 64}};
    const auto& kind = kKinds[index % 4];
    BitmapDesc bitmap;
    const int side = std::max(4, fullSize / kind.divisor);
    bitmap.width = bitmap.height = static_cast<int16_t>(side);
    bitmap.format = static_cast<int16_t>(kind.format);
    bitmap.flags = 0x10; // linear
    bitmap.pixels.resize(static_cast<size_t>(side / 4) * static_cast<size_t>(side / 4) *
                         static_cast<size_t>(kind.bytesPerBlock));
    for (size_t i = 0; i < bitmap.pixels.size(); i += 4) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t word = seed ^ static_cast<uint32_t>(i * 2654435761u);
        for (size_t b = 0; b < 4 && i + b < bitmap.pixels.size(); ++b)
            bitmap.pixels[i + b] = static_cast<uint8_t>(word >> (8 * b));
    }
    return bitmap;
}

constexpr TerrainShape kTerrain{kPatchColumns, 3.0f, 0.07f, 0.05f, 0.125f};

// A tapering column of rings, each ring one strip: about `triangles` triangles.
ModelDesc Column(TagId shader, int triangles, float radius, float height) {
    constexpr int kSegments = 12;
    const int rings = std::max(1, triangles / (2 * kSegments));
    ModelDesc model;
    model.shaders = {shader};
    std::vector<ModelPartDesc> parts;
    for (int ring = 0; ring < rings; ++ring) {
        ModelPartDesc part;
        for (int level = 0; level < 2; ++level) {
            const float t = static_cast<float>(ring + level) / static_cast<float>(rings);
            const float r = radius * (1.0f - 0.6f * t);
            for (int i = 0; i <= kSegments; ++i) {
                const float angle = static_cast<float>(i) * 6.2831853f / kSegments;
                part.vertices.push_back({r * std::cos(angle), r * std::sin(angle), height * t,
                                         static_cast<float>(i) / kSegments, t});
            }
        }
        for (int i = 0; i <= kSegments; ++i) {
            part.strip.push_back(static_cast<uint16_t>(i));
            part.strip.push_back(static_cast<uint16_t>(i + kSegments + 1));
        }
        parts.push_back(part);
    }
    model.geometries = {parts};
    return model;
}

} // namespace

float TexturedLevelExtent(const TexturedLevelSize& size) {
    return static_cast<float>(PatchesPerRow(size) * kPatchColumns);
}

void BuildTexturedLevel(CMapWriter& map, const TexturedLevelSize& size) {
    std::vector<TagId> shaders;
    uint32_t seed = 19;
    for (int i = 0; i < size.bitmaps; ++i) {
        const TagId bitmap = AddBitmap(map, "levels\\real\\bitmaps\\b" + std::to_string(i),
                                       {NoiseBitmap(i, size.bitmapSize, seed)});
        shaders.push_back(AddShader(map, "levels\\real\\shaders\\s" + std::to_string(i), {bitmap}));
    }
    const auto shader = [&shaders](int n) {
        return shaders[static_cast<size_t>(n) % shaders.size()];
    };
    const float extent = TexturedLevelExtent(size);
    ScenarioDesc scenario;
    for (int m = 0; m < size.models; ++m) {
        const ModelDesc column = Column(shader(size.submeshes + m), size.trianglesPerModel,
                                        1.0f + 0.05f * static_cast<float>(m % 10),
                                        3.0f + 0.2f * static_cast<float>(m % 7));
        scenario.palettes[ObjectClass::Scenery].push_back(
            AddObject(map, "scen", "obje", "scenery\\real\\column" + std::to_string(m), &column));
    }
    for (int i = 0; i < size.objects; ++i) {
        PlacementDesc placed;
        placed.type = static_cast<int16_t>(i % std::max(1, size.models));
        placed.x = std::fmod(static_cast<float>(i) * 37.3f, extent);
        placed.y = std::fmod(static_cast<float>(i) * 61.7f, extent);
        placed.z = 2.0f;
        placed.yaw = static_cast<float>(i) * 0.1f;
        scenario.objects[ObjectClass::Scenery].push_back(placed);
    }
    BspDesc bsp;
    bsp.path = "levels\\real\\real";
    bsp.lightmaps.emplace_back();
    const int rows = PatchRows(size);
    const int perRow = PatchesPerRow(size);
    for (int k = 0; k < size.submeshes; ++k) {
        const float x0 = static_cast<float>((k % perRow) * kPatchColumns);
        const float y0 = static_cast<float>((k / perRow) * rows);
        bsp.lightmaps.back().push_back(TerrainPatch(shader(k), rows, x0, y0, kTerrain));
    }
    scenario.bsps.push_back(bsp);
    AddScenario(map, "levels\\real\\real", scenario);
}

} // namespace vexlan::mapwriter
