#pragma once

// Builders for the tags a level is made of: shaders, models, objects, BSPs and the scenario.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/MapWriter.h"
#include "objects/ObjectClass.h"

namespace vexlan::mapwriter {

struct VertexDesc {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
    float nx = 0, ny = 0, nz = 0; // written where PC BSP vertices keep their normal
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
};

struct BspDesc {
    std::string path = "levels\\test\\test";
    TagId lightmap = 0;
    std::vector<std::vector<BspMaterialDesc>> lightmaps; // materials per lightmap
    uint32_t declaredSize = 0; // the size the scenario's BSP list gives it; 0: its real size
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
// A mod2 (PC map) or mode (Xbox map) model tag.
TagId AddModel(CMapWriter& map, const std::string& path, const ModelDesc& model);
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
