/*
 * Builds a synthetic level whose size comes from a LargeLevelSize: one bitmap and shader per
 * bitmap, one rock scenery object and placement per model, and BSPs tiled with terrain patches,
 * all gathered into one scenario. Bitmaps and shaders are added first, so the models and patches
 * can name their shader ids.
 */
#include "mapwriter/LargeLevel.h"

#include <cmath>

#include "mapwriter/Bitmaps.h"

namespace vexlan::mapwriter {

namespace {

constexpr int kGridColumns = 50; // quads per row of a terrain patch
constexpr int kMaterials = 20;   // submeshes per BSP

constexpr TerrainShape kTerrain{kGridColumns, 2.0f, 0.1f, 0.1f, 0.25f};

// A bitmap with a gradient of its own and grain over it, so that it compresses like a real one.
TagId TexturedBitmap(CMapWriter& map, const std::string& path, int size, int seed) {
    std::vector<uint32_t> argb(static_cast<size_t>(size) * static_cast<size_t>(size));
    // Seed and step form a linear congruential generator; only the top 5 bits are used, so the
    // grain adds 0..31 to each channel before the mask.
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const uint32_t grain = noise >> 27;
            // Each channel wraps at 256: with seed 1, red at x = 250 is (263 + grain) & 255 = 7 +
            // grain.
            const uint32_t r = (static_cast<uint32_t>(x + seed * 13) + grain) & 255;
            const uint32_t g = (static_cast<uint32_t>(y + seed * 29) + grain) & 255;
            const uint32_t b = (static_cast<uint32_t>(x ^ y) + grain) & 255;
            argb[static_cast<size_t>(y * size + x)] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = static_cast<int16_t>(size);
    bitmap.format = 14; // DXT1
    // The size must suit the DXT1 encoder's block layout.
    bitmap.pixels = EncodeDxt(argb, size, size, bitmap.format);
    return AddBitmap(map, path, {bitmap});
}

// Builds a tapered tube from a ring of radius 1 at z 0 to radius 0.6 at z 1.5; v is 0 at the
// bottom and 1 at the top.
ModelDesc RockModel(TagId shader, int segments) {
    ModelDesc model;
    model.shaders = {shader};
    ModelPartDesc part;
    // The loop runs segments + 1 times, so the last pair repeats angle 0 and closes the seam; 24
    // segments give 50 vertices and 50 strip indices.
    for (int i = 0; i <= segments; ++i) {
        const float angle = static_cast<float>(i) * 6.2831853f / static_cast<float>(segments);
        part.vertices.push_back({std::cos(angle), std::sin(angle), 0.0f, 0, 0});
        part.vertices.push_back({0.6f * std::cos(angle), 0.6f * std::sin(angle), 1.5f, 0, 1});
        part.strip.push_back(static_cast<uint16_t>(2 * i));
        part.strip.push_back(static_cast<uint16_t>(2 * i + 1));
    }
    model.geometries = {{part}};
    return model;
}

} // namespace

void BuildLargeLevel(CMapWriter& map, const LargeLevelSize& size) {
    std::vector<TagId> shaders;
    for (int i = 0; i < size.bitmaps; ++i) {
        const std::string path = "levels\\large\\bitmaps\\b" + std::to_string(i);
        const TagId bitmap = size.textureSize > 0 ? TexturedBitmap(map, path, size.textureSize, i)
                                                  : AddBitmapTag(map, path);
        shaders.push_back(
            AddShader(map, "levels\\large\\shaders\\s" + std::to_string(i), {bitmap}));
    }
    ScenarioDesc scenario;
    for (int i = 0; i < size.models; ++i) {
        const ModelDesc rock = RockModel(shaders[static_cast<size_t>(i) % shaders.size()], 24);
        scenario.palettes[ObjectClass::Scenery].push_back(
            AddObject(map, "scen", "obje", "scenery\\rocks\\rock" + std::to_string(i), &rock));
        PlacementDesc placed;
        // Index i names the palette entry pushed just above.
        placed.type = static_cast<int16_t>(i);
        // Coordinates wrap at 200: i = 3 gives x 111, y 159.
        placed.x = static_cast<float>((i * 37) % 200);
        placed.y = static_cast<float>((i * 53) % 200);
        placed.yaw = static_cast<float>(i) * 0.1f;
        scenario.objects[ObjectClass::Scenery].push_back(placed);
    }
    // Each patch row holds 2 * kGridColumns = 100 triangles: 200000 triangles per BSP give 100
    // rows per material; any remainder is dropped.
    const int rowsPerMaterial = size.trianglesPerBsp / kMaterials / (2 * kGridColumns);
    for (int b = 0; b < size.bsps; ++b) {
        BspDesc bsp;
        bsp.path = "levels\\large\\large_" + std::to_string(b);
        bsp.lightmaps.emplace_back();
        // Materials sit in a 4-wide grid of patches; the loop needs at least kMaterials shaders.
        // Every BSP gets the same geometry under its own path.
        for (int m = 0; m < kMaterials; ++m) {
            const float x0 = static_cast<float>((m % 4) * kGridColumns);
            const float y0 = static_cast<float>((m / 4) * rowsPerMaterial);
            bsp.lightmaps.back().push_back(
                TerrainPatch(shaders[static_cast<size_t>(m)], rowsPerMaterial, x0, y0, kTerrain));
        }
        scenario.bsps.push_back(bsp);
    }
    AddScenario(map, "levels\\large\\large", scenario);
}

} // namespace vexlan::mapwriter
