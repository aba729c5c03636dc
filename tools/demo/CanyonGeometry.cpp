#include "demo/CanyonGeometry.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vexlan::demo {

using mapwriter::BspMaterialDesc;
using mapwriter::VertexDesc;

namespace {

constexpr int kBlocks = 4; // the ground in 4 x 4 blocks: submeshes stay small and are culled apart
constexpr float kWaterTile = 6.0f;    // world units the water's texture repeats over
constexpr float kBunkerEast = 300.0f; // how far east of the canyon the bunker stands

float GroundLightmapU(float x) {
    return (0.5f + (x - kGroundX0) / kGroundColumns * (kGroundLightmapSize - 1)) /
           kGroundLightmapSize;
}
float GroundLightmapV(float y) {
    return (0.5f + (y - kGroundY0) / kGroundRows * (kGroundLightmapSize - 1)) / kGroundLightmapSize;
}

// The ground's smooth normal at a corner, from the slopes towards its neighbours.
Vec GroundNormal(const CTerrainMesh& terrain, GroundPoint p) {
    const auto height = [&terrain](int column, int row) {
        return terrain.HeightOf(
            {std::clamp(column, 0, kGroundColumns), std::clamp(row, 0, kGroundRows)});
    };
    const float dx = (height(p.column + 1, p.row) - height(p.column - 1, p.row)) / 2;
    const float dy = (height(p.column, p.row + 1) - height(p.column, p.row - 1)) / 2;
    return Unit({-dx, -dy, 1});
}

// One material per block of the ground, its corners shared by its triangles; all of them drawn
// with the ground's shader, its base map spanning the whole ground.
std::vector<BspMaterialDesc> GroundMaterials(const CTerrainMesh& terrain) {
    std::vector<BspMaterialDesc> blocks;
    const int columns = kGroundColumns / kBlocks, rows = kGroundRows / kBlocks;
    for (int by = 0; by < kBlocks; ++by)
        for (int bx = 0; bx < kBlocks; ++bx) {
            BspMaterialDesc block;
            block.lightmapVertices = true;
            std::map<GroundPoint, uint16_t> indexOf;
            const auto vertex = [&](GroundPoint p) {
                const auto found = indexOf.find(p);
                if (found != indexOf.end())
                    return found->second;
                const float x = kGroundX0 + static_cast<float>(p.column);
                const float y = kGroundY0 + static_cast<float>(p.row);
                const Vec n = GroundNormal(terrain, p);
                block.vertices.push_back({x, y, terrain.HeightOf(p),
                                          (x - kGroundX0) / kGroundBaseSpan,
                                          (y - kGroundY0) / kGroundBaseSpan, n.x, n.y, n.z,
                                          GroundLightmapU(x), GroundLightmapV(y)});
                return indexOf[p] = static_cast<uint16_t>(block.vertices.size() - 1);
            };
            for (const GroundTriangle& t :
                 terrain.Triangles(bx * columns, by * rows, (bx + 1) * columns, (by + 1) * rows))
                block.triangles.push_back({vertex(t[0]), vertex(t[1]), vertex(t[2])});
            blocks.push_back(std::move(block));
        }
    return blocks;
}

// The pool's water: a flat fan a little wider than the pool, its edge under the banks; lit by
// the ground's lightmap, which is baked at the water where the water lies.
BspMaterialDesc Water() {
    const Pool pool = ThePool();
    BspMaterialDesc water;
    water.lightmapVertices = true;
    const auto vertex = [&](float x, float y) {
        water.vertices.push_back({x, y, pool.water, x / kWaterTile, y / kWaterTile, 0, 0, 1,
                                  GroundLightmapU(x), GroundLightmapV(y)});
    };
    vertex(pool.x, pool.y);
    constexpr int kRim = 40;
    for (int k = 0; k < kRim; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / kRim;
        vertex(pool.x + 1.2f * pool.radiusX * std::cos(a),
               pool.y + 1.2f * pool.radiusY * std::sin(a));
    }
    for (uint16_t k = 0; k < kRim; ++k)
        water.triangles.push_back(
            {0, static_cast<uint16_t>(k + 1), static_cast<uint16_t>((k + 1) % kRim + 1)});
    return water;
}

struct Box {
    float x0, y0, z0, x1, y1, z1;
};

// One quad (corners in order, counter-clockwise seen from the side it faces), its texture
// repeated every `tileAcross` units along its first edge and every `tileUp` along its last.
void AddQuadFace(BspMaterialDesc& material, const Vec (&corners)[4], float tileAcross,
                 float tileUp) {
    const auto base = static_cast<uint16_t>(material.vertices.size());
    const Vec across = corners[1] - corners[0], up = corners[3] - corners[0];
    const float width = std::sqrt(Dot(across, across)) / tileAcross;
    const float height = std::sqrt(Dot(up, up)) / tileUp;
    const float uv[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    const Vec n = Unit(Cross(across, up));
    for (int i = 0; i < 4; ++i)
        material.vertices.push_back(
            {corners[i].x, corners[i].y, corners[i].z, uv[i][0], uv[i][1], n.x, n.y, n.z});
    material.triangles.push_back(
        {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    material.triangles.push_back(
        {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
}

// Six faces, four vertices each, texture repeated every `tile` units; each face wound
// counter-clockwise seen from outside, as the ground's triangles are seen from above.
void AddBoxFaces(BspMaterialDesc& material, const Box& b, float tile) {
    const Vec corners[8] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0},
                            {b.x0, b.y1, b.z0}, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1},
                            {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (const auto& face : faces)
        AddQuadFace(material,
                    {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]}, tile,
                    tile);
}

// A bridge across the canyon: deck, rails and pillars down to the ground.
BspMaterialDesc Bridge(const CTerrainMesh& terrain) {
    BspMaterialDesc bridge;
    bridge.lightmapVertices = true;
    const float y = 40.0f, centre = RiverCentre(y), deck = 16.0f;
    AddBoxFaces(bridge, {centre - 44, y - 3, deck, centre + 44, y + 3, deck + 0.6f}, 4);
    for (float side : {-1.0f, 1.0f})
        AddBoxFaces(bridge,
                    {centre - 44, y + side * 3 - 0.15f, deck + 0.6f, centre + 44,
                     y + side * 3 + 0.15f, deck + 1.6f},
                    4);
    for (float x : {-30.0f, -15.0f, 0.0f, 15.0f, 30.0f}) {
        const float ground = std::min(terrain.HeightAt(centre + x, y), deck) - 1.0f;
        AddBoxFaces(bridge,
                    {centre + x - 0.8f, y - 0.8f, ground, centre + x + 0.8f, y + 0.8f, deck}, 4);
    }
    return bridge;
}

} // namespace

float GroundTexelX(int i) {
    return kGroundX0 + kGroundColumns * static_cast<float>(i) / (kGroundLightmapSize - 1);
}
float GroundTexelY(int j) {
    return kGroundY0 + kGroundRows * static_cast<float>(j) / (kGroundLightmapSize - 1);
}

CanyonOutside MakeOutside(const CTerrainMesh& terrain) {
    CanyonOutside outside;
    outside.ground = GroundMaterials(terrain);
    outside.water = Water();
    outside.bridge = Bridge(terrain);
    return outside;
}

CanyonBunker MakeBunker() {
    CanyonBunker bunker;
    bunker.floor.lightmapVertices = bunker.walls.lightmapVertices = true;
    bunker.lawn.lightmapVertices = bunker.glass.lightmapVertices = true;
    AddBoxFaces(bunker.floor, {-12, -18, -0.5f, 12, 18, 0}, 4);
    // The west wall around its window (y -4 to 4, z 2 to 5), the others whole but for the door.
    AddBoxFaces(bunker.walls, {-12.5f, -18.5f, 0, -12, 18.5f, 2}, 6);
    AddBoxFaces(bunker.walls, {-12.5f, -18.5f, 5, -12, 18.5f, 7}, 6);
    AddBoxFaces(bunker.walls, {-12.5f, -18.5f, 2, -12, -4, 5}, 6);
    AddBoxFaces(bunker.walls, {-12.5f, 4, 2, -12, 18.5f, 5}, 6);
    AddBoxFaces(bunker.walls, {12, -18.5f, 0, 12.5f, 18.5f, 7}, 6);
    AddBoxFaces(bunker.walls, {-12, 18, 0, 12, 18.5f, 7}, 6);
    AddBoxFaces(bunker.walls, {-12, -18.5f, 0, -3, -18, 7}, 6);
    AddBoxFaces(bunker.walls, {3, -18.5f, 0, 12, -18, 7}, 6);
    AddBoxFaces(bunker.walls, {-12.5f, -18.5f, 7, 12.5f, 18.5f, 7.5f}, 6);
    for (float x : {-8.0f, -6.5f, 7.0f})
        AddBoxFaces(bunker.floor, {x, 10, 0, x + 1.4f, 11.4f, 1.4f}, 1.4f);
    // Outside the window, a lawn in the low sun.
    AddQuadFace(
        bunker.lawn,
        {{-36, -24, -0.02f}, {-12.5f, -24, -0.02f}, {-12.5f, 24, -0.02f}, {-36, 24, -0.02f}}, 6, 6);
    // The pane in the middle of the window, facing out towards the sun.
    AddQuadFace(bunker.glass,
                {{-12.25f, 4, 2}, {-12.25f, -4, 2}, {-12.25f, -4, 5}, {-12.25f, 4, 5}}, 8, 3);
    // Panels that glow under the two lamps, facing down, and a screen on the east wall.
    for (const float y : {-8.0f, 8.0f})
        AddQuadFace(bunker.glow,
                    {{-0.9f, y + 0.45f, 6.97f},
                     {0.9f, y + 0.45f, 6.97f},
                     {0.9f, y - 0.45f, 6.97f},
                     {-0.9f, y - 0.45f, 6.97f}},
                    1.8f, 0.9f);
    AddQuadFace(bunker.glow,
                {{11.97f, 2, 3}, {11.97f, -2, 3}, {11.97f, -2, 4.5f}, {11.97f, 2, 4.5f}}, 4, 1.5f);
    bunker.lamps = {{0, -8, 6.4f}, {0, 8, 6.4f}};
    for (BspMaterialDesc* material :
         {&bunker.floor, &bunker.walls, &bunker.lawn, &bunker.glass, &bunker.glow})
        for (VertexDesc& v : material->vertices)
            v.x += kBunkerEast;
    for (Vec& lamp : bunker.lamps)
        lamp.x += kBunkerEast;
    return bunker;
}

} // namespace vexlan::demo
