#include "demo/CanyonLevel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

#include "demo/Lighting.h"
#include "demo/Procedural.h"
#include "mapwriter/Bitmaps.h"
#include "mapwriter/Content.h"

namespace vexlan::demo {

using namespace mapwriter;

namespace {

constexpr float kCell = 2.0f;
constexpr int kColumns = 96; // x from -96 to 96
constexpr int kRows = 128;   // y from -128 to 128
constexpr int kChunks = 4;   // per side: submeshes stay small and are culled separately
constexpr float kX0 = -96.0f;
constexpr float kY0 = -128.0f;
constexpr int kTerrainPage = 256;   // texels a side of the terrain's lightmap
constexpr int kBoxPage = 256;       // of the bridge's and the bunker's
constexpr float kBoxDensity = 2.0f; // texels per unit on box faces

float RiverCentre(float y) {
    return 12.0f * std::sin(y / 40.0f);
}

float GroundHeight(float x, float y) {
    const float away = std::abs(x - RiverCentre(y));
    const float wall = std::clamp((away - 12.0f) / 34.0f, 0.0f, 1.0f);
    const float walls = 22.0f * wall * wall * (3 - 2 * wall);
    return walls + 3.0f * Fractal(x / 18.0f, y / 18.0f, 7) +
           6.0f * wall * Fractal(x / 7.0f, y / 7.0f, 8);
}

float GridHeight(int column, int row) {
    return GroundHeight(kX0 + kCell * static_cast<float>(column),
                        kY0 + kCell * static_cast<float>(row));
}

struct Vector3 {
    float x, y, z;
};

Vector3 Normalised(float x, float y, float z) {
    const float length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

// The surface's normal at a grid point, from the slopes towards its neighbours.
Vector3 GridNormal(int column, int row) {
    const float dx = (GridHeight(column + 1, row) - GridHeight(column - 1, row)) / (2 * kCell);
    const float dy = (GridHeight(column, row + 1) - GridHeight(column, row - 1)) / (2 * kCell);
    return Normalised(-dx, -dy, 1.0f);
}

enum Surface { kSand, kGrass, kRock, kSurfaces };

Surface SurfaceOfCell(int column, int row) {
    const float h[4] = {GridHeight(column, row), GridHeight(column + 1, row),
                        GridHeight(column, row + 1), GridHeight(column + 1, row + 1)};
    const float low = *std::min_element(h, h + 4);
    const float high = *std::max_element(h, h + 4);
    if (high < 1.8f)
        return kSand;
    if (high - low > 2.2f || low > 15.0f)
        return kRock;
    return kGrass;
}

// Where a point of the terrain falls on its lightmap: the page's texel centres reach from edge to
// edge of the terrain.
float TerrainLightmapU(float x) {
    return (0.5f + (x - kX0) / (kCell * kColumns) * (kTerrainPage - 1)) / kTerrainPage;
}
float TerrainLightmapV(float y) {
    return (0.5f + (y - kY0) / (kCell * kRows) * (kTerrainPage - 1)) / kTerrainPage;
}

// One material per surface and chunk, with the chunk's grid points shared by its triangles; each
// with the surface it is of.
std::vector<std::pair<int, BspMaterialDesc>> TerrainMaterials() {
    std::vector<std::pair<int, BspMaterialDesc>> materials;
    const int chunkColumns = kColumns / kChunks, chunkRows = kRows / kChunks;
    for (int cy = 0; cy < kChunks; ++cy)
        for (int cx = 0; cx < kChunks; ++cx)
            for (int surface = 0; surface < kSurfaces; ++surface) {
                BspMaterialDesc material;
                material.lightmapVertices = true;
                std::map<std::pair<int, int>, uint16_t> indexOf;
                auto vertex = [&](int column, int row) {
                    const auto key = std::make_pair(column, row);
                    const auto found = indexOf.find(key);
                    if (found != indexOf.end())
                        return found->second;
                    const float x = kX0 + kCell * static_cast<float>(column);
                    const float y = kY0 + kCell * static_cast<float>(row);
                    const Vector3 n = GridNormal(column, row);
                    material.vertices.push_back({x, y, GridHeight(column, row), x / 8.0f, y / 8.0f,
                                                 n.x, n.y, n.z, TerrainLightmapU(x),
                                                 TerrainLightmapV(y)});
                    return indexOf[key] = static_cast<uint16_t>(material.vertices.size() - 1);
                };
                for (int row = cy * chunkRows; row < (cy + 1) * chunkRows; ++row)
                    for (int column = cx * chunkColumns; column < (cx + 1) * chunkColumns;
                         ++column) {
                        if (SurfaceOfCell(column, row) != surface)
                            continue;
                        const uint16_t a = vertex(column, row), b = vertex(column + 1, row);
                        const uint16_t c = vertex(column + 1, row + 1), d = vertex(column, row + 1);
                        material.triangles.push_back({a, b, c});
                        material.triangles.push_back({a, c, d});
                    }
                if (!material.triangles.empty())
                    materials.emplace_back(surface, std::move(material));
            }
    return materials;
}

struct Box {
    float x0, y0, z0, x1, y1, z1;
};

// Six faces, four vertices each, texture repeated every `tile` units.
void AddBoxFaces(BspMaterialDesc& material, const Box& b, float tile) {
    const float corners[8][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0},
                                 {b.x0, b.y1, b.z0}, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1},
                                 {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1},
                             {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (const auto& face : faces) {
        const auto base = static_cast<uint16_t>(material.vertices.size());
        const float* p0 = corners[face[0]];
        const float* p1 = corners[face[1]];
        const float* p3 = corners[face[3]];
        const float width = std::hypot(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]) / tile;
        const float height = std::hypot(p3[0] - p0[0], p3[1] - p0[1], p3[2] - p0[2]) / tile;
        const float uv[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
        // The normal the triangles' winding gives, as a map's data has it.
        const Vector3 n =
            Normalised((p1[1] - p0[1]) * (p3[2] - p0[2]) - (p1[2] - p0[2]) * (p3[1] - p0[1]),
                       (p1[2] - p0[2]) * (p3[0] - p0[0]) - (p1[0] - p0[0]) * (p3[2] - p0[2]),
                       (p1[0] - p0[0]) * (p3[1] - p0[1]) - (p1[1] - p0[1]) * (p3[0] - p0[0]));
        for (int i = 0; i < 4; ++i) {
            const float* p = corners[face[i]];
            material.vertices.push_back({p[0], p[1], p[2], uv[i][0], uv[i][1], n.x, n.y, n.z});
        }
        material.triangles.push_back(
            {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
        material.triangles.push_back(
            {base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)});
    }
}

// A bridge across the canyon: deck, rails and pillars down to the ground.
BspMaterialDesc Bridge() {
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
        const float ground = std::min(SurfaceHeight(centre + x, y), deck) - 1.0f;
        AddBoxFaces(bridge,
                    {centre + x - 0.8f, y - 0.8f, ground, centre + x + 0.8f, y + 0.8f, deck}, 4);
    }
    return bridge;
}

// A small hall of rock walls on a metal floor, with crates.
void Interior(BspMaterialDesc& floor, BspMaterialDesc& walls) {
    floor.lightmapVertices = walls.lightmapVertices = true;
    AddBoxFaces(floor, {-12, -18, -0.5f, 12, 18, 0}, 4);
    AddBoxFaces(walls, {-12.5f, -18.5f, 0, -12, 18.5f, 7}, 6);
    AddBoxFaces(walls, {12, -18.5f, 0, 12.5f, 18.5f, 7}, 6);
    AddBoxFaces(walls, {-12, 18, 0, 12, 18.5f, 7}, 6);
    AddBoxFaces(walls, {-12, -18.5f, 0, -3, -18, 7}, 6);
    AddBoxFaces(walls, {3, -18.5f, 0, 12, -18, 7}, 6);
    AddBoxFaces(walls, {-12.5f, -18.5f, 7, 12.5f, 18.5f, 7.5f}, 6);
    for (float x : {-8.0f, -6.5f, 7.0f})
        AddBoxFaces(floor, {x, 10, 0, x + 1.4f, 11.4f, 1.4f}, 1.4f);
}

// The terrain's light, texel by texel: each texel centre lies on the terrain's surface.
void BakeTerrain(const CShadowCaster& caster, const LightSetup& light, LightmapPage& page) {
    const auto height = [](float x, float y) { return SurfaceHeight(x, y); };
    for (int j = 0; j < page.height; ++j)
        for (int i = 0; i < page.width; ++i) {
            const float x = kX0 + kCell * kColumns * static_cast<float>(i) / (page.width - 1);
            const float y = kY0 + kCell * kRows * static_cast<float>(j) / (page.height - 1);
            const float dx = (height(x + 1, y) - height(x - 1, y)) / 2;
            const float dy = (height(x, y + 1) - height(x, y - 1)) / 2;
            const float length = std::sqrt(dx * dx + dy * dy + 1);
            page.Set(i, j,
                     LightAt(caster, light, {x, y, height(x, y)},
                             {-dx / length, -dy / length, 1 / length}));
        }
}

LightmapPage EmptyPage(int size) {
    LightmapPage page;
    page.width = page.height = size;
    page.argb.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0xFF000000u);
    return page;
}

// A sky dome around the origin: rings of strips from below the horizon to the zenith.
ModelDesc SkyDome(TagId shader) {
    constexpr int kSegments = 24;
    constexpr float kRadius = 600.0f;
    static constexpr float kElevations[] = {-20, 0, 10, 22, 36, 52, 70, 90};
    ModelDesc m;
    m.shaders = {shader};
    m.geometries.emplace_back();
    for (size_t ring = 0; ring + 1 < std::size(kElevations); ++ring) {
        ModelPartDesc part;
        for (int i = 0; i <= kSegments; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / kSegments;
            for (size_t level : {ring + 1, ring}) {
                const float e = kElevations[level] * 3.14159265f / 180.0f;
                part.vertices.push_back({kRadius * std::cos(e) * std::cos(a),
                                         kRadius * std::cos(e) * std::sin(a), kRadius * std::sin(e),
                                         static_cast<float>(i) / kSegments,
                                         1.0f - (kElevations[level] + 20.0f) / 110.0f});
            }
            part.strip.push_back(static_cast<uint16_t>(2 * i));
            part.strip.push_back(static_cast<uint16_t>(2 * i + 1));
        }
        m.geometries[0].push_back(part);
    }
    return m;
}

// ---- Models ----

void AddBoxModel(ModelDesc& model, int16_t shader, const Box& b) {
    const float corners[8][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0},
                                 {b.x0, b.y1, b.z0}, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1},
                                 {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 7, 5, 6}, {0, 4, 1, 5},
                             {1, 5, 2, 6}, {2, 6, 3, 7}, {3, 7, 0, 4}};
    if (model.geometries.empty())
        model.geometries.emplace_back();
    for (const auto& face : faces) {
        ModelPartDesc part;
        part.shaderIndex = shader;
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float* p = corners[face[i]];
            part.vertices.push_back({p[0], p[1], p[2], uv[i][0], uv[i][1]});
        }
        part.strip = {0, 1, 2, 3};
        model.geometries[0].push_back(part);
    }
}

ModelDesc Warthog(TagId camo, TagId metal) {
    ModelDesc m;
    m.shaders = {camo, metal};
    AddBoxModel(m, 0, {-2.2f, -1.0f, 0.6f, 2.2f, 1.0f, 1.3f});  // body
    AddBoxModel(m, 0, {1.0f, -0.9f, 1.3f, 2.2f, 0.9f, 1.7f});   // bonnet
    AddBoxModel(m, 1, {-0.6f, -0.9f, 1.3f, -0.4f, 0.9f, 2.3f}); // roll bar
    AddBoxModel(m, 1, {-2.2f, -0.2f, 1.3f, -1.2f, 0.2f, 2.1f}); // turret mount
    for (float x : {-1.5f, 1.5f})
        for (float y : {-1.15f, 0.75f})
            AddBoxModel(m, 1, {x - 0.45f, y, 0.0f, x + 0.45f, y + 0.4f, 0.9f});
    return m;
}

ModelDesc PineTree(TagId bark, TagId leaves) {
    ModelDesc m;
    m.shaders = {bark, leaves};
    AddBoxModel(m, 0, {-0.25f, -0.25f, 0, 0.25f, 0.25f, 5.0f});
    AddBoxModel(m, 1, {-1.8f, -1.8f, 1.5f, 1.8f, 1.8f, 3.0f});
    AddBoxModel(m, 1, {-1.3f, -1.3f, 3.0f, 1.3f, 1.3f, 4.3f});
    AddBoxModel(m, 1, {-0.7f, -0.7f, 4.3f, 0.7f, 0.7f, 5.6f});
    return m;
}

ModelDesc Boulder(TagId rock) {
    ModelDesc m;
    m.shaders = {rock};
    AddBoxModel(m, 0, {-1.2f, -0.9f, -0.3f, 1.1f, 1.0f, 1.1f});
    AddBoxModel(m, 0, {-0.6f, -1.3f, -0.3f, 0.9f, 0.4f, 1.6f});
    return m;
}

ModelDesc Rifle(TagId gunmetal) {
    ModelDesc m;
    m.shaders = {gunmetal};
    AddBoxModel(m, 0, {-0.5f, -0.06f, 0.1f, 0.5f, 0.06f, 0.25f});
    AddBoxModel(m, 0, {0.5f, -0.03f, 0.15f, 0.85f, 0.03f, 0.21f});
    AddBoxModel(m, 0, {-0.15f, -0.04f, -0.1f, -0.05f, 0.04f, 0.1f});
    return m;
}

ModelDesc HealthPack(TagId health) {
    ModelDesc m;
    m.shaders = {health};
    AddBoxModel(m, 0, {-0.3f, -0.2f, 0, 0.3f, 0.2f, 0.25f});
    return m;
}

ModelDesc Gate(TagId metal) {
    ModelDesc m;
    m.shaders = {metal};
    AddBoxModel(m, 0, {-2.0f, -0.2f, 0, -1.6f, 0.2f, 4.0f});
    AddBoxModel(m, 0, {1.6f, -0.2f, 0, 2.0f, 0.2f, 4.0f});
    AddBoxModel(m, 0, {-1.6f, -0.1f, 0.2f, 1.6f, 0.1f, 3.6f});
    return m;
}

// What the player holds: the rifle seen from behind, with two arms.
ModelDesc FirstPersonRifle(TagId gunmetal, TagId uniform) {
    ModelDesc m;
    m.shaders = {gunmetal, uniform};
    AddBoxModel(m, 0, {0.2f, -0.08f, -0.25f, 1.0f, 0.08f, -0.05f});
    AddBoxModel(m, 1, {0.0f, -0.35f, -0.4f, 0.5f, -0.15f, -0.2f});
    AddBoxModel(m, 1, {0.0f, 0.15f, -0.4f, 0.6f, 0.35f, -0.2f});
    return m;
}

ModelDesc Marine(TagId uniform) {
    ModelDesc m;
    m.shaders = {uniform};
    AddBoxModel(m, 0, {-0.25f, -0.2f, 0, -0.05f, 0.2f, 0.9f}); // legs
    AddBoxModel(m, 0, {0.05f, -0.2f, 0, 0.25f, 0.2f, 0.9f});
    AddBoxModel(m, 0, {-0.3f, -0.25f, 0.9f, 0.3f, 0.25f, 1.5f}); // torso
    AddBoxModel(m, 0, {-0.45f, -0.1f, 0.95f, -0.3f, 0.1f, 1.45f});
    AddBoxModel(m, 0, {0.3f, -0.1f, 0.95f, 0.45f, 0.1f, 1.45f});
    AddBoxModel(m, 0, {-0.15f, -0.15f, 1.5f, 0.15f, 0.15f, 1.8f}); // head
    return m;
}

// ---- Textures ----

BitmapDesc Texture(const CMapWriter& map, const Image& image, int format) {
    // The re-release stores what the older maps kept as DXT5 as BC7.
    if (map.IsReRelease() && format == 16)
        format = 18;
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = static_cast<int16_t>(image.size);
    bitmap.format = static_cast<int16_t>(format);
    if (format >= 14) {
        bitmap.pixels = EncodeDxt(image.argb, image.size, image.size, format);
        return bitmap;
    }
    bitmap.pixels = EncodeUncompressed(image.argb, format);
    if (map.Version() == 5) // Xbox maps keep uncompressed bitmaps in Morton order
        bitmap.pixels = Swizzle(bitmap.pixels, image.size, image.size,
                                static_cast<int>(bitmap.pixels.size() / image.argb.size()));
    return bitmap;
}

// Lightmaps are 16-bit, as the game's are.
constexpr int kLightmapFormat = 6;        // R5G6B5
constexpr uint16_t kNotAlphaTested = 0x4; // model shader flag bit 2

Image PageImage(const LightmapPage& page) {
    Image image;
    image.size = page.width;
    image.argb = page.argb;
    return image;
}

PlacementDesc Placed(int16_t type, float x, float y, float yaw = 0) {
    PlacementDesc p;
    p.type = type;
    p.x = x;
    p.y = y;
    p.z = SurfaceHeight(x, y);
    p.yaw = yaw;
    return p;
}

} // namespace

float SurfaceHeight(float x, float y) {
    const float gx = std::clamp((x - kX0) / kCell, 0.0f, static_cast<float>(kColumns) - 0.001f);
    const float gy = std::clamp((y - kY0) / kCell, 0.0f, static_cast<float>(kRows) - 0.001f);
    const int column = static_cast<int>(gx), row = static_cast<int>(gy);
    const float fx = gx - static_cast<float>(column), fy = gy - static_cast<float>(row);
    const float a = GridHeight(column, row), b = GridHeight(column + 1, row);
    const float c = GridHeight(column + 1, row + 1), d = GridHeight(column, row + 1);
    // The cell is split along its a-c diagonal, as the terrain triangles are.
    return fx >= fy ? a + (b - a) * fx + (c - b) * fy : a + (c - d) * fx + (d - a) * fy;
}

CanyonLevelData MakeCanyonLevel() {
    CanyonLevelData level;
    level.terrain = TerrainMaterials();
    level.bridge = Bridge();
    Interior(level.hallFloor, level.hallWalls);
    const LightSetup light = CanyonLight();
    CShadowCaster outside;
    for (const auto& [surface, material] : level.terrain)
        outside.Add(material);
    outside.Add(level.bridge);
    outside.Build();
    level.terrainPage = EmptyPage(kTerrainPage);
    BakeTerrain(outside, light, level.terrainPage);
    level.bridgePage = EmptyPage(kBoxPage);
    BakeQuads({&level.bridge}, outside, light, level.bridgePage, kBoxDensity);
    CShadowCaster hall;
    hall.Add(level.hallFloor);
    hall.Add(level.hallWalls);
    hall.Build();
    // Under its roof the bunker would be dark: two lamps hang from the ceiling.
    LightSetup inside = light;
    inside.lamps = {{{0, -8, 6.4f}, {1.1f, 1.0f, 0.8f}, 16},
                    {{0, 8, 6.4f}, {1.1f, 1.0f, 0.8f}, 16}};
    level.hallPage = EmptyPage(kBoxPage);
    BakeQuads({&level.hallFloor, &level.hallWalls}, hall, inside, level.hallPage, kBoxDensity);
    return level;
}

void BuildCanyon(CMapWriter& map) {
    BuildCanyon(map, MakeCanyonLevel());
}

void BuildCanyon(CMapWriter& map, const CanyonLevelData& level) {
    // A Custom Edition map takes the level's own bitmaps from bitmaps.map (external tags) and
    // keeps those of its objects in the map.
    const auto bitmaps = [&map](const char* name, const std::vector<const Image*>& images,
                                int format, BitmapStorage storage = BitmapStorage::Internal) {
        std::vector<BitmapDesc> records;
        for (const Image* image : images)
            records.push_back(Texture(map, *image, format));
        return AddBitmap(map, std::string("levels\\canyon\\bitmaps\\") + name, records, storage);
    };
    const auto bitmap = [&bitmaps](const char* name, const Image& image, int format,
                                   BitmapStorage storage = BitmapStorage::Internal) {
        return bitmaps(name, {&image}, format, storage);
    };
    constexpr BitmapStorage kExternal = BitmapStorage::External;
    const auto shaderPath = [](const char* name) {
        return std::string("levels\\canyon\\shaders\\") + name;
    };
    // The level's surfaces are environment shaders; their detail maps are named once the
    // bitmaps are there (see below).
    const auto surface = [&](const char* name, TagId base) {
        EnvironmentShaderDesc desc;
        desc.base = base;
        return AddEnvironmentShader(map, shaderPath(name), desc);
    };
    // Objects draw with model shaders; only the pine needles are cut by their alpha.
    const auto model = [&](const char* name, TagId base, bool alphaTested = false) {
        ModelShaderDesc desc;
        desc.base = base;
        desc.flags = alphaTested ? 0 : kNotAlphaTested;
        return AddModelShader(map, shaderPath(name), desc);
    };
    const Image terrainLight = PageImage(level.terrainPage),
                bridgeLight = PageImage(level.bridgePage);
    const TagId lightmap =
        bitmaps("canyon_lightmap", {&terrainLight, &bridgeLight}, kLightmapFormat, kExternal);
    const TagId sandBitmap = bitmap("river_sand", SandTexture(64), 6, kExternal);
    const TagId sand = surface("river_sand", sandBitmap);
    const TagId grassBitmap = bitmap("ground_grass", GrassTexture(128), 14, kExternal);
    const TagId grass = surface("ground_grass", grassBitmap);
    const TagId rockBitmap = bitmap("cliff_rock", RockTexture(128), 16, kExternal);
    const TagId rock = surface("cliff_rock", rockBitmap);
    const TagId metalBitmap = bitmap("bridge_metal", MetalPlateTexture(64), 11, kExternal);
    const TagId metal = surface("bridge_metal", metalBitmap);
    const TagId camo = model("warthog_camo", bitmap("warthog_camo", CamouflageTexture(64), 14));
    const TagId bark = model("pine_bark", bitmap("pine_bark", BarkTexture(64), 14));
    const TagId leaves = model("pine_needles", bitmap("pine_needles", LeavesTexture(64), 15), true);
    const TagId gunmetal = model("rifle_metal", bitmap("rifle_metal", GunmetalTexture(32), 11));
    const TagId health = model("health_pack", bitmap("health_pack", HealthPackTexture(32), 6));
    const TagId uniform = model("marine_uniform", bitmap("marine_uniform", UniformTexture(64), 14));

    // As in real maps, each model is placed once, ahead of the objects, which name their own.
    const char* const kWarthog = "vehicles\\warthog\\warthog";
    const char* const kPine = "scenery\\trees\\tree_pine\\tree_pine";
    const char* const kBoulder = "scenery\\rocks\\boulder\\boulder";
    const char* const kRifle = "weapons\\assault rifle\\assault rifle";
    const char* const kPack = "powerups\\health pack\\health pack";
    const char* const kGate = "levels\\canyon\\devices\\gate\\gate";
    const char* const kMarine = "characters\\marine\\marine";
    const TagId warthogModel = AddModel(map, kWarthog, Warthog(camo, metal));
    const TagId pineModel = AddModel(map, kPine, PineTree(bark, leaves));
    const TagId boulderModel = AddModel(map, kBoulder, Boulder(rock));
    const TagId rifleModel = AddModel(map, kRifle, Rifle(gunmetal));
    const TagId packModel = AddModel(map, kPack, HealthPack(health));
    const TagId gateModel = AddModel(map, kGate, Gate(metal));
    const TagId marineModel = AddModel(map, kMarine, Marine(uniform));
    const TagId vehicle = AddObject(map, "vehi", kWarthog, warthogModel);
    const TagId tree = AddObject(map, "scen", kPine, pineModel);
    const TagId stone = AddObject(map, "scen", kBoulder, boulderModel);
    const TagId weapon = AddObject(map, "weap", kRifle, rifleModel);
    // The first-person model comes after the weapon, in the index and in the weapon's data.
    SetFirstPersonModel(
        map, weapon,
        AddModel(map, "weapons\\assault rifle\\fp\\fp", FirstPersonRifle(gunmetal, uniform)));
    const TagId equipment = AddObject(map, "eqip", kPack, packModel);
    const TagId device = AddObject(map, "mach", kGate, gateModel);
    const TagId biped = AddObject(map, "bipd", kMarine, marineModel);
    // Multiplayer equipment spawns from item collections.
    const TagId rifles = AddItemCollection(map, "weapons\\multiplayer\\assault rifle", {weapon});
    const TagId packs = AddItemCollection(map, "powerups\\multiplayer\\health pack", {equipment});

    ScenarioDesc scenario;
    scenario.palettes[ObjectClass::Vehicles] = {vehicle};
    scenario.palettes[ObjectClass::Scenery] = {tree, stone};
    scenario.palettes[ObjectClass::Weapons] = {weapon};
    scenario.palettes[ObjectClass::Equipment] = {equipment};
    scenario.palettes[ObjectClass::SpDevices] = {device};
    scenario.palettes[ObjectClass::Bipeds] = {biped};
    scenario.objects[ObjectClass::Vehicles] = {Placed(0, RiverCentre(-20) + 2, -20, 1.4f),
                                               Placed(0, RiverCentre(60) - 3, 60, -1.2f)};
    for (int i = 0; i < 40; ++i) { // pines on the grassy slopes, boulders below the cliffs
        const float y = -110.0f + static_cast<float>(i) * 5.5f;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float x =
            RiverCentre(y) + side * (17.0f + 8.0f * Fractal(static_cast<float>(i), 3, 5));
        scenario.objects[ObjectClass::Scenery].push_back(Placed(0, x, y, static_cast<float>(i)));
    }
    for (int i = 0; i < 16; ++i) {
        const float y = -100.0f + static_cast<float>(i) * 13.0f;
        const float x = RiverCentre(y) + (i % 2 == 0 ? -9.0f : 9.0f);
        scenario.objects[ObjectClass::Scenery].push_back(
            Placed(1, x, y, static_cast<float>(i) * 0.7f));
    }
    for (float y : {-40.0f, -5.0f, 25.0f, 80.0f})
        scenario.objects[ObjectClass::Weapons].push_back(Placed(0, RiverCentre(y) + 4, y, 0.5f));
    for (float y : {-60.0f, 10.0f, 95.0f})
        scenario.objects[ObjectClass::Equipment].push_back(Placed(0, RiverCentre(y) - 4, y));
    scenario.objects[ObjectClass::SpDevices] = {Placed(0, RiverCentre(-120), -120),
                                                Placed(0, RiverCentre(120), 120, 3.14159f)};
    scenario.objects[ObjectClass::Bipeds] = {Placed(0, RiverCentre(0) + 1, 0, 1.6f),
                                             Placed(0, RiverCentre(2) - 1, 2, -1.6f),
                                             Placed(0, RiverCentre(30) + 2, 30, 0)};
    for (float y : {-90.0f, -30.0f, 30.0f, 90.0f})
        scenario.objects[ObjectClass::PlayerSpawns].push_back(
            Placed(-1, RiverCentre(y), y, 1.5708f));
    for (uint16_t type = 0; type <= 8; ++type) {
        const float y = -100.0f + 25.0f * static_cast<float>(type);
        PlacementDesc flag = Placed(-1, RiverCentre(y) + (type % 2 == 0 ? 5.0f : -5.0f), y);
        flag.flagType = type;
        flag.flagNumber = static_cast<uint16_t>(type % 2);
        scenario.objects[ObjectClass::MpFlags].push_back(flag);
    }
    for (int i = 0; i < 4; ++i) {
        const float y = -75.0f + 50.0f * static_cast<float>(i);
        PlacementDesc spawn = Placed(-1, RiverCentre(y), y);
        spawn.item = i % 2 == 0 ? rifles : packs;
        scenario.objects[ObjectClass::MpEquipment].push_back(spawn);
    }

    // What came after the first release of the demo level comes after its tags, so that the
    // tags it had keep their ids: the terrain's detail map, the bunker's lightmap, the sky.
    const TagId bunkerLightmap = map.IdOf(map.TagCount() + 3); // after the BSPs and scenario
    const std::array<TagId, kSurfaces> shaders = {sand, grass, rock};
    BspDesc outside;
    outside.path = "levels\\canyon\\canyon";
    outside.lightmap = lightmap;
    outside.lightmapIndices = {0, 1};
    outside.lightmaps.emplace_back();
    for (const auto& [kind, material] : level.terrain) {
        outside.lightmaps.back().push_back(material);
        outside.lightmaps.back().back().shader = shaders[static_cast<size_t>(kind)];
    }
    outside.lightmaps.push_back({level.bridge});
    outside.lightmaps.back().back().shader = metal;
    BspDesc hall;
    hall.path = "levels\\canyon\\canyon_bunker";
    hall.lightmap = bunkerLightmap;
    hall.lightmapIndices = {0};
    hall.lightmaps = {{level.hallFloor, level.hallWalls}};
    hall.lightmaps[0][0].shader = metal;
    hall.lightmaps[0][1].shader = rock;
    scenario.bsps = {outside, hall};
    const TagId scenarioTag = AddScenario(map, "levels\\canyon\\canyon", scenario);

    const Image hallLight = PageImage(level.hallPage);
    if (bitmaps("canyon_bunker_lightmap", {&hallLight}, kLightmapFormat, kExternal) !=
        bunkerLightmap)
        throw std::logic_error("the bunker's lightmap is not where its BSP names it");
    const TagId detail = bitmap("ground_detail", DetailTexture(64), 11, kExternal);
    const struct {
        TagId shader, base;
        float detailScale; // the detail's grain, finer on sand than on rock
    } kDetailed[] = {
        {sand, sandBitmap, 6.0f}, {grass, grassBitmap, 5.0f}, {rock, rockBitmap, 3.0f}};
    for (const auto& surfaceShader : kDetailed) {
        EnvironmentShaderDesc desc;
        desc.base = surfaceShader.base;
        desc.primaryDetail = {detail, surfaceShader.detailScale};
        SetEnvironmentShader(map, surfaceShader.shader, desc);
    }
    const TagId skyBitmap =
        AddBitmap(map, "sky\\canyon_sky\\bitmaps\\sky", {Texture(map, SkyTexture(64), 14)});
    ModelShaderDesc skyShader;
    skyShader.base = skyBitmap;
    skyShader.flags = kNotAlphaTested;
    const TagId skyModel =
        AddModel(map, "sky\\canyon_sky\\canyon_sky",
                 SkyDome(AddModelShader(map, "sky\\canyon_sky\\shaders\\sky", skyShader)));
    SetScenarioSkies(map, scenarioTag, {AddSky(map, "sky\\canyon_sky\\canyon_sky", skyModel)});
}

} // namespace vexlan::demo
