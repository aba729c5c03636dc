/*
 * Generates a textured terrain level whose counts come from TexturedLevelSize: a noise bitmap and
 * plain shader per requested bitmap, and a tapering column model per scenery palette entry.
 * Scenery is placed by fixed arithmetic over the terrain, and one BSP holds terrain patches laid
 * in a roughly square grid. When lit, four noise lightmap pages and environment shaders with
 * detail maps replace the plain shaders, and each patch gets lightmap coordinates in a tile of one
 * page. One seed, passed by reference from the first bitmap through the environment shaders, makes
 * the pixel bytes depend only on it and the order of calls.
 */
#include "mapwriter/TexturedLevel.h"

#include <cmath>

#include "mapwriter/Bitmaps.h"

namespace vexlan::mapwriter {

namespace {

constexpr int kPatchColumns = 25; // quads per row of a patch, one world unit each

// Rows that give a patch about trianglesPerSubmesh triangles at two per unit quad: 5000 gives 5000
// / 50 = 100 rows, and anything under 50 still gives 1.
int PatchRows(const TexturedLevelSize& size) {
    return std::max(1, size.trianglesPerSubmesh / (2 * kPatchColumns));
}

// Aims for a square grid: 16 submeshes of 100 rows give ceil(sqrt(16 * 100 / 25)) = 8 patches per
// row, so the grid is 200 units wide and 2 * 100 = 200 deep.
int PatchesPerRow(const TexturedLevelSize& size) {
    return std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(size.submeshes) *
                                                            PatchRows(size) / kPatchColumns))));
}

// Formats and sizes in turn: DXT1 at full size, DXT3 at half, DXT5 at full, 32-bit at a quarter.
BitmapDesc NoiseBitmap(int index, int fullSize, uint32_t& seed) {
    // With fullSize 256, index 1 gives a 128-pixel DXT3 bitmap of 32 by 32 blocks at 16 bytes,
    // 16384 bytes; the floor of 4 keeps at least one block.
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
    // Each linear congruential step fills four bytes, mixed with the byte index; every size here
    // is a multiple of 4, so the inner bound only guards a tail.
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
        // The strip alternates lower and upper circles: 26 indices, 24 triangles per ring.
        for (int i = 0; i <= kSegments; ++i) {
            part.strip.push_back(static_cast<uint16_t>(i));
            part.strip.push_back(static_cast<uint16_t>(i + kSegments + 1));
        }
        parts.push_back(part);
    }
    model.geometries = {parts};
    return model;
}

// Patch k uses page k % 4 and tile k / 4, so four pages of 8 by 8 tiles give the first 256
// submeshes tiles of their own; later ones reuse tiles.
constexpr int kLightmapPages = 4;
constexpr int kLightmapSize = 256;
constexpr int kTilesPerSide = 8; // of a lightmap page: one tile per submesh

// A 16-bit lightmap of soft noise between dark and bright.
BitmapDesc NoiseLightmap(uint32_t seed) {
    // Each texel draws a level from 100 to 255 for red and green, with blue at 15/16 of it: 160
    // gives blue 150. The seed is a local copy, so the level's main seed is untouched.
    std::vector<uint32_t> argb(static_cast<size_t>(kLightmapSize) * kLightmapSize);
    for (size_t i = 0; i < argb.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t light = 100 + (seed >> 24) % 156;
        argb[i] = 0xFF000000u | light << 16 | light << 8 | (light * 15 / 16);
    }
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = kLightmapSize;
    bitmap.format = 6; // R5G6B5
    bitmap.pixels = EncodeUncompressed(argb, bitmap.format);
    return bitmap;
}

// Each submesh's lightmap coordinates span a tile of its page.
void Light(BspMaterialDesc& patch, int k, float x0, float y0, int rows) {
    const int tile = k / kLightmapPages;
    const float tileSize = static_cast<float>(kLightmapSize) / kTilesPerSide;
    const float u0 = static_cast<float>(tile % kTilesPerSide) * tileSize;
    const float v0 = static_cast<float>(tile / kTilesPerSide % kTilesPerSide) * tileSize;
    for (VertexDesc& v : patch.vertices) {
        v.lu = (u0 + 0.5f + (v.x - x0) / kPatchColumns * (tileSize - 1)) / kLightmapSize;
        v.lv = (v0 + 0.5f + (v.y - y0) / static_cast<float>(rows) * (tileSize - 1)) / kLightmapSize;
        v.nz = 1;
    }
    patch.lightmapVertices = true;
}

// Environment shaders over the level's bitmaps: every one with a detail map, every third of the
// blended type with a second, every fourth with micro detail.
std::vector<TagId> EnvironmentShaders(CMapWriter& map, const std::vector<TagId>& bitmaps,
                                      uint32_t& seed) {
    std::vector<TagId> details;
    for (int d = 0; d < 3; ++d)
        details.push_back(AddBitmap(map, "levels\\real\\bitmaps\\detail" + std::to_string(d),
                                    {NoiseBitmap(4 * d, 128, seed)}));
    std::vector<TagId> shaders;
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        EnvironmentShaderDesc desc;
        desc.base = bitmaps[i];
        desc.primaryDetail = {details[i % 3], 4.0f};
        if (i % 3 == 0) {
            desc.type = 1;
            desc.secondaryDetail = {details[(i + 1) % 3], 6.0f};
        }
        if (i % 4 == 0)
            desc.microDetail = {details[(i + 2) % 3], 16.0f};
        shaders.push_back(AddEnvironmentShader(
            map, "levels\\real\\shaders\\environment" + std::to_string(i), desc));
    }
    return shaders;
}

} // namespace

float TexturedLevelExtent(const TexturedLevelSize& size) {
    return static_cast<float>(PatchesPerRow(size) * kPatchColumns);
}

void BuildTexturedLevel(CMapWriter& map, const TexturedLevelSize& size) {
    std::vector<TagId> shaders, bitmaps;
    uint32_t seed = 19;
    for (int i = 0; i < size.bitmaps; ++i) {
        bitmaps.push_back(AddBitmap(map, "levels\\real\\bitmaps\\b" + std::to_string(i),
                                    {NoiseBitmap(i, size.bitmapSize, seed)}));
        shaders.push_back(
            AddShader(map, "levels\\real\\shaders\\s" + std::to_string(i), {bitmaps.back()}));
    }
    // Needs at least one bitmap, since indices wrap modulo the shader count.
    const auto shader = [&shaders](int n) {
        return shaders[static_cast<size_t>(n) % shaders.size()];
    };
    const float extent = TexturedLevelExtent(size);
    ScenarioDesc scenario;
    for (int m = 0; m < size.models; ++m) {
        // Offset by the submesh count, so in an unlit level with enough bitmaps the columns use
        // shaders the patches do not.
        const ModelDesc column = Column(shader(size.submeshes + m), size.trianglesPerModel,
                                        1.0f + 0.05f * static_cast<float>(m % 10),
                                        3.0f + 0.2f * static_cast<float>(m % 7));
        scenario.palettes[ObjectClass::Scenery].push_back(
            AddObject(map, "scen", "obje", "scenery\\real\\column" + std::to_string(m), &column));
    }
    for (int i = 0; i < size.objects; ++i) {
        PlacementDesc placed;
        // Types cycle through the column palette; max avoids a zero modulus when there are no
        // models.
        placed.type = static_cast<int16_t>(i % std::max(1, size.models));
        // With extent 200, object 10 lands at x = 373 mod 200 = 173 and y = 617 mod 200 = 17,
        // always inside the grid.
        placed.x = std::fmod(static_cast<float>(i) * 37.3f, extent);
        placed.y = std::fmod(static_cast<float>(i) * 61.7f, extent);
        placed.z = 2.0f;
        placed.yaw = static_cast<float>(i) * 0.1f;
        scenario.objects[ObjectClass::Scenery].push_back(placed);
    }
    BspDesc bsp;
    bsp.path = "levels\\real\\real";
    // Unlit, every patch goes into this one group through back(); when lit, resize keeps it as
    // group 0 and adds three more, one per page, matched by lightmapIndices.
    bsp.lightmaps.emplace_back();
    std::vector<TagId> environment;
    if (size.lit) {
        std::vector<BitmapDesc> pages;
        for (int p = 0; p < kLightmapPages; ++p)
            pages.push_back(NoiseLightmap(static_cast<uint32_t>(p) + 7));
        bsp.lightmap = AddBitmap(map, "levels\\real\\bitmaps\\lightmap", pages);
        // Made after the base bitmaps, so the seed the details consume leaves those bitmaps
        // unchanged.
        environment = EnvironmentShaders(map, bitmaps, seed);
        bsp.lightmaps.resize(kLightmapPages);
        for (int p = 0; p < kLightmapPages; ++p)
            bsp.lightmapIndices.push_back(static_cast<int16_t>(p));
    }
    const int rows = PatchRows(size);
    const int perRow = PatchesPerRow(size);
    for (int k = 0; k < size.submeshes; ++k) {
        // Patch k sits at column k % perRow and row k / perRow of the grid, each cell 25 units
        // wide and rows deep.
        const float x0 = static_cast<float>((k % perRow) * kPatchColumns);
        const float y0 = static_cast<float>((k / perRow) * rows);
        if (!size.lit) {
            bsp.lightmaps.back().push_back(TerrainPatch(shader(k), rows, x0, y0, kTerrain));
            continue;
        }
        BspMaterialDesc patch = TerrainPatch(
            environment[static_cast<size_t>(k) % environment.size()], rows, x0, y0, kTerrain);
        Light(patch, k, x0, y0, rows);
        // Page k % 4 matches the tile that Light chose from k / 4.
        bsp.lightmaps[static_cast<size_t>(k % kLightmapPages)].push_back(std::move(patch));
    }
    // The cluster grid's depth is the number of patch rows in use times rows: 16 submeshes at 8
    // per row with 100 rows give 200.
    if (size.clusterColumns > 0)
        bsp.clusters = ClusterColumns(
            0, 0, extent, static_cast<float>((size.submeshes + perRow - 1) / perRow * rows), -10,
            40, size.clusterColumns, size.clusterColumns);
    scenario.bsps.push_back(bsp);
    AddScenario(map, "levels\\real\\real", scenario);
}

} // namespace vexlan::mapwriter
