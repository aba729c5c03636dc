/*
 * Bakes the demo canyon's lightmap pages. Outside, the ground blocks, the bridge and every placed
 * scenery model go into one shadow caster, which is built before any baking. The ground page is
 * then lit texel by texel and the bridge's quads into a page of their own. The bunker gets its own
 * caster of floor, walls and lawn, and a light setup with its lamps added, and is baked into a
 * third page. The geometry of each caster is finished before Build, and each bake reads only a
 * built caster.
 */
#include "demo/CanyonBake.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "demo/CanyonGeometry.h"
#include "demo/CanyonPlacements.h"
#include "demo/Models.h"

namespace vexlan::demo {

using mapwriter::PlacementDesc;

namespace {

constexpr int kBoxPage = 512;        // texels a side of the bridge's and the bunker's lightmaps
constexpr float kBoxDensity = 4.0f;  // texels per unit on their faces
constexpr float kGroundLift = 0.04f; // the ground's texels are lit this far above its triangles

Vec PointOf(const mapwriter::VertexDesc& v) {
    return {v.x, v.y, v.z};
}

// The mask has the image's size, and each pixel's alpha is the top byte of its ARGB word.
AlphaMask MaskOf(const Image& image) {
    AlphaMask mask;
    mask.size = image.size;
    for (uint32_t argb : image.argb)
        mask.alpha.push_back(static_cast<uint8_t>(argb >> 24));
    return mask;
}

// The scenery's triangles where the placements put them (turned about z), the pines' needles cut
// by their texture's alpha.
void AddScenery(CShadowCaster& caster, const std::vector<PlacementDesc>& scenery,
                const AlphaMask& needles) {
    // Placement types 0 to 3 pick pine, boulder, crate and weapon stand in this order; any other
    // type is skipped below.
    const std::array<std::vector<ModelTriangle>, 4> models = {
        TrianglesOf(PineTree(0, 0)), TrianglesOf(Boulder(0)), TrianglesOf(Crate(0)),
        TrianglesOf(WeaponStand(0))};
    for (const PlacementDesc& placed : scenery) {
        if (placed.type < 0 || static_cast<size_t>(placed.type) >= models.size())
            continue;
        const float c = std::cos(placed.yaw), s = std::sin(placed.yaw);
        for (const ModelTriangle& t : models[static_cast<size_t>(placed.type)]) {
            std::array<Vec, 3> corners;
            std::array<std::array<float, 2>, 3> uvs;
            for (size_t k = 0; k < 3; ++k) {
                const Vec p = PointOf(t.corners[k]);
                // Each model point is turned by yaw about z and then moved to the placement. For
                // example, with yaw pi/2 (c 0, s 1), a point at (1, 0, 2) lands at (x, y + 1, z +
                // 2).
                corners[k] = {placed.x + c * p.x - s * p.y, placed.y + s * p.x + c * p.y,
                              placed.z + p.z};
                uvs[k] = {t.corners[k].u, t.corners[k].v};
            }
            // Only the pine's triangles drawn with shader 1 let light through where the needle
            // texture is clear; all other triangles block fully.
            const bool cut = placed.type == kPine && t.shaderIndex == 1;
            caster.Add(corners, uvs, cut ? &needles : nullptr);
        }
    }
}

// Every texel starts opaque black: alpha 0xFF with no colour.
LightmapPage EmptyPage(int size) {
    LightmapPage page;
    page.width = page.height = size;
    page.argb.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0xFF000000u);
    return page;
}

// The ground's smooth normal at any point, between those of its whole units.
class CGroundNormals {
public:
    // One normal is kept per grid corner, row by row with kGroundColumns + 1 per row. Each comes
    // from central height differences, with neighbours past the edge clamped back onto it.
    explicit CGroundNormals(const CTerrainMesh& terrain) {
        for (int row = 0; row <= kGroundRows; ++row)
            for (int column = 0; column <= kGroundColumns; ++column) {
                const auto height = [&terrain](int i, int j) {
                    return terrain.HeightOf(
                        {std::clamp(i, 0, kGroundColumns), std::clamp(j, 0, kGroundRows)});
                };
                normals_.push_back(
                    Unit({(height(column - 1, row) - height(column + 1, row)) / 2,
                          (height(column, row - 1) - height(column, row + 1)) / 2, 1}));
            }
    }
    Vec At(float x, float y) const {
        // The clamp keeps i + 1 and j + 1 inside the grid, so a point on the far edge blends the
        // last cell. For example, gx 3.25 gives i 3 and s 0.25.
        const float gx = std::clamp(x - kGroundX0, 0.0f, kGroundColumns - 0.001f);
        const float gy = std::clamp(y - kGroundY0, 0.0f, kGroundRows - 0.001f);
        const int i = static_cast<int>(gx), j = static_cast<int>(gy);
        const float s = gx - static_cast<float>(i), t = gy - static_cast<float>(j);
        const auto n = [this](int column, int row) {
            return normals_[static_cast<size_t>(row) * (kGroundColumns + 1) +
                            static_cast<size_t>(column)];
        };
        return Unit(n(i, j) * ((1 - s) * (1 - t)) + n(i + 1, j) * (s * (1 - t)) +
                    n(i, j + 1) * ((1 - s) * t) + n(i + 1, j + 1) * (s * t));
    }

private:
    std::vector<Vec> normals_;
};

// The ground's light, texel by texel; the sky's, which changes slowly, on every other texel and
// in between from those.
void BakeGround(const CTerrainMesh& terrain, const CShadowCaster& caster, const LightSetup& light,
                LightmapPage& page) {
    const CGroundNormals normals(terrain);
    const Pool pool = ThePool();
    const auto surface = [&](int i, int j, Vec& n) {
        const float x = GroundTexelX(i), y = GroundTexelY(j);
        float z = terrain.HeightAt(x, y);
        n = normals.At(x, y);
        const float dx = (x - pool.x) / pool.radiusX, dy = (y - pool.y) / pool.radiusY;
        // Below the water and inside the pool's ellipse widened to a squared distance of 1.5, the
        // texel is lit on the flat water surface instead of the bed.
        if (z < pool.water && dx * dx + dy * dy < 1.5f) {
            z = pool.water;
            n = {0, 0, 1};
        }
        return Vec{x, y, z + kGroundLift};
    };
    const int size = page.width;
    // Sky light is sampled on even texels only. With size 1024, half is 513, and the last sample,
    // 2 * 512, is clamped to texel 1023.
    const int half = size / 2 + 1;
    std::vector<float> sky(static_cast<size_t>(half) * static_cast<size_t>(half));
    for (int j = 0; j < half; ++j)
        for (int i = 0; i < half; ++i) {
            Vec n;
            const Vec p = surface(std::min(2 * i, size - 1), std::min(2 * j, size - 1), n);
            sky[static_cast<size_t>(j * half + i)] = SkyShare(caster, p, n);
        }
    // Even texels read their sample directly, and odd ones blend the two samples around them. For
    // example, i 5 gives gi 2 and s 0.5, the mean of texels 4 and 6. Indices past the last sample
    // are clamped to it.
    const auto skyAt = [&](int i, int j) {
        const int gi = i / 2, gj = j / 2;
        const float s = static_cast<float>(i % 2) / 2, t = static_cast<float>(j % 2) / 2;
        const auto g = [&](int a, int b) {
            return sky[static_cast<size_t>(std::min(b, half - 1) * half + std::min(a, half - 1))];
        };
        return (g(gi, gj) * (1 - s) + g(gi + 1, gj) * s) * (1 - t) +
               (g(gi, gj + 1) * (1 - s) + g(gi + 1, gj + 1) * s) * t;
    };
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            Vec n;
            const Vec p = surface(i, j, n);
            page.Set(i, j,
                     LightFrom(caster, light, p, n, SunShare(caster, light, p, n), skyAt(i, j)));
        }
}

} // namespace

void BakeCanyon(CanyonLevelData& level) {
    const LightSetup light = CanyonLight();
    const AlphaMask needles = MaskOf(level.images.needles);
    CShadowCaster outside;
    for (const auto& block : level.outside.ground)
        outside.Add(block);
    outside.Add(level.outside.bridge);
    AddScenery(outside, level.objects[ObjectClass::Scenery], needles);
    outside.Build();
    level.terrainPage = EmptyPage(kGroundLightmapSize);
    BakeGround(level.terrain, outside, light, level.terrainPage);
    level.bridgePage = EmptyPage(kBoxPage);
    BakeQuads({&level.outside.bridge}, outside, light, level.bridgePage, kBoxDensity);

    CanyonBunker& bunker = level.bunker;
    // The bunker's caster holds none of the outside geometry, so only its own floor, walls and
    // lawn shadow it.
    CShadowCaster hall;
    for (const auto* material : {&bunker.floor, &bunker.walls, &bunker.lawn})
        hall.Add(*material);
    hall.Build();
    // Under its roof the bunker would be dark: two lamps hang from the ceiling.
    LightSetup inside = light;
    for (const Vec& lamp : bunker.lamps)
        inside.lamps.push_back({lamp, {1.1f, 1.0f, 0.8f}, 16});
    level.hallPage = EmptyPage(kBoxPage);
    // The glass is baked into the hall page but is not among the hall caster's triangles, so it
    // casts no shadow.
    BakeQuads({&bunker.floor, &bunker.walls, &bunker.lawn, &bunker.glass}, hall, inside,
              level.hallPage, kBoxDensity);
}

} // namespace vexlan::demo
