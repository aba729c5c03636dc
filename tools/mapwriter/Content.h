#pragma once

// Builders for the tags a level is made of: shaders, models, objects, BSPs and the scenario.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mapwriter/Clusters.h"
#include "mapwriter/MapWriter.h"
#include "objects/ObjectClass.h"

namespace vexlan::mapwriter {

struct VertexDesc {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0; // written where PC BSP vertices keep their normal
    float lu = 0, lv = 0;         // lightmap texture coordinates (lit BSP materials)
};

struct ModelPartDesc {
    int16_t shaderIndex = 0;
    std::vector<uint16_t> strip;
    std::vector<VertexDesc> vertices;
};

struct ModelDesc {
    std::vector<TagId> shaders;
    float uScale = 1.0f;
    float vScale = 1.0f;
    std::vector<std::vector<ModelPartDesc>> geometries;
};

struct BspMaterialDesc {
    TagId shader = 0;
    std::vector<VertexDesc> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
    // Writes a lightmap vertex (normal, lightmap coordinates) after each rendered vertex, as lit
    // materials have them (PC: 20 bytes; Xbox: 8 zero bytes, a packed layout we do not write),
    // and their count at +0xC8.
    bool lightmapVertices = false;
    std::optional<int32_t> lightmapCountOverride; // written at +0xC8 instead of the true count
    // Glass, water: the BSP's visibility is cast through its triangles, not stopped by them.
    bool seeThrough = false;
    // Re-release maps: the vertices stay in the BSP data with an address, as version 7 keeps
    // them, instead of going to the BSP's vertex block.
    bool inBspData = false;
};

struct BspDesc {
    std::string path = "levels\\test\\test";
    TagId lightmap = 0;
    std::vector<std::vector<BspMaterialDesc>> lightmaps; // materials per lightmap
    uint32_t declaredSize = 0; // the size the scenario's BSP list gives it; 0: its real size
    // Each lightmap's bitmap index in the lightmap bitm (+0x00 of its record); a lightmap beyond
    // this list is written with index 0.
    std::vector<int16_t> lightmapIndices;
    // The level's rooms: with any, the BSP gets its clusters, leaves, collision BSP and
    // visibility, computed from its triangles (see Clusters.h); without, it has none.
    std::vector<ClusterBox> clusters;
    // Written as they stand instead of computed from the rooms (tests of broken data).
    std::optional<ClusterData> clusterData;
};

struct PlacementDesc {
    int16_t type = -1; // palette index of objects
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0, roll = 0;
    uint16_t flagType = 0;   // MP flags
    uint16_t flagNumber = 0; // MP flags
    TagId item = 0;          // MP equipment: an item collection, or an item itself
};

// One list per object class.
template <typename T> struct PerClass {
    std::array<std::vector<T>, kObjectClassCount> lists;
    std::vector<T>& operator[](ObjectClass objectClass) { return lists[IndexOf(objectClass)]; }
    const std::vector<T>& operator[](ObjectClass objectClass) const {
        return lists[IndexOf(objectClass)];
    }
};

struct ScenarioDesc {
    PerClass<TagId> palettes;
    PerClass<PlacementDesc> objects;
    std::vector<BspDesc> bsps;
    std::vector<TagId> skies; // `sky ` tags, the scenario's skies block (+0x30)
};

// A bitm tag with no bitmap records (pixel data comes with the texture builders).
// The rolling ground of a synthetic level: rows x columns unit quads with their corner at (x0, y0),
// height = amplitude * sin(x * frequencyX) * cos(y * frequencyY), texture coordinates x and y
// times uvScale.
struct TerrainShape {
    int columns = 1;
    float amplitude = 0, frequencyX = 0, frequencyY = 0;
    float uvScale = 1;
};
BspMaterialDesc TerrainPatch(TagId shader, int rows, float x0, float y0, const TerrainShape& shape);

TagId AddBitmapTag(CMapWriter& map, const std::string& path);
// A shader whose metadata carries the given bitmap ids, the first being its base map.
TagId AddShader(CMapWriter& map, const std::string& path, const std::vector<TagId>& bitmaps,
                const std::string& classCode = "soso");
// A detail (or bump) map of an environment shader and the scale of its texture coordinates.
struct ShaderMapDesc {
    TagId bitmap = 0;
    float scale = 1.0f;
};

// An environment shader (senv) as the game lays it out: flags (bit 0 alpha tested), type
// (0 normal, 1 blended, 2 blended base specular), base map, detail function and detail maps,
// micro detail, bump map.
struct EnvironmentShaderDesc {
    uint16_t flags = 0;
    uint16_t type = 0;
    TagId base = 0;
    uint16_t detailFunction = 0; // 0 double biased multiply, 1 multiply, 2 double biased add
    ShaderMapDesc primaryDetail;
    ShaderMapDesc secondaryDetail;
    uint16_t microFunction = 0;
    ShaderMapDesc microDetail;
    ShaderMapDesc bump;
};
TagId AddEnvironmentShader(CMapWriter& map, const std::string& path,
                           const EnvironmentShaderDesc& shader);
// Writes an environment shader's data anew into a tag made before (a shader that names bitmaps
// added after it).
void SetEnvironmentShader(CMapWriter& map, TagId tag, const EnvironmentShaderDesc& shader);

// A model shader (soso): flags (bit 1 two-sided, bit 2 not alpha tested), its base map, and a
// detail map with its function (0 double biased multiply, 1 multiply, 2 double biased add) and
// its v scale (0: the u scale).
struct ModelShaderDesc {
    uint16_t flags = 0;
    TagId base = 0;
    ShaderMapDesc detail;
    uint16_t detailFunction = 0;
    float detailVScale = 0;
};
TagId AddModelShader(CMapWriter& map, const std::string& path, const ModelShaderDesc& shader);

// A transparent shader of class `classCode` (schi, scex, swat, sgla, smet, spla, sotr) with one
// map: schi and scex keep it in their maps block (+0x54) after their framebuffer blend function
// (+0x2C); swat and smet at +0x4C; the others name it at +0x4C too, where only a scan finds it.
TagId AddTransparentShader(CMapWriter& map, const std::string& path, const std::string& classCode,
                           TagId bitmap, uint16_t framebufferFunction = 0);

// A `sky ` tag whose model reference (+0x00) names `model`.
TagId AddSky(CMapWriter& map, const std::string& path, TagId model);
// Gives a scenario made before its skies block (+0x30).
void SetScenarioSkies(CMapWriter& map, TagId scenario, const std::vector<TagId>& skies);

// A mod2 (PC map) or mode (Xbox map) model tag. PC vertices carry the given normals.
TagId AddModel(CMapWriter& map, const std::string& path, const ModelDesc& model);
// Writes a model's data into a model tag made before with no data yet (a model whose shaders are
// added after it).
void SetModel(CMapWriter& map, TagId tag, const ModelDesc& model);
// An object tag (vehi, scen, weap, ...) referring to its model at +0x28; the model tag follows it
// directly in the index.
TagId AddObject(CMapWriter& map, const std::string& classCode, const std::string& class2,
                const std::string& path, const ModelDesc* model);
// An object tag as real maps have them: its class's parent and grandparent (vehi: unit, obje;
// mach: devi, obje; weap: item, obje; scen: obje), and a model reference at +0x28 to a model tag
// placed anywhere (0 for none).
TagId AddObject(CMapWriter& map, const std::string& classCode, const std::string& path,
                TagId model);
// The parent and grandparent classes of an object class ("" for none).
std::array<std::string, 2> ParentsOf(const std::string& classCode);
// A weapon's first-person model, referenced far into its data (+0x45C).
void SetFirstPersonModel(CMapWriter& map, TagId weapon, TagId model);
// An itmc tag whose permutations (84 bytes each) name these items, in order.
TagId AddItemCollection(CMapWriter& map, const std::string& path, const std::vector<TagId>& items);
// The scnr tag with every placement block and its structure BSPs.
TagId AddScenario(CMapWriter& map, const std::string& path, const ScenarioDesc& scenario);

// Offsets of placement blocks in the scenario header, by object class.
struct ScenarioBlock {
    uint32_t instances;
    uint32_t recordSize;
    int32_t palette; // -1 when none
};
ScenarioBlock ScenarioBlockOf(ObjectClass objectClass);

} // namespace vexlan::mapwriter
