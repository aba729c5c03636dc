#pragma once

// Builders for the tags a level is made of: shaders, models, objects, BSPs and the scenario.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/MapWriter.h"

namespace vexlan::mapwriter {

struct VertexSpec {
    float x = 0, y = 0, z = 0;
    float u = 0, v = 0;
};

struct ModelPartSpec {
    int16_t shaderIndex = 0;
    std::vector<uint16_t> strip;
    std::vector<VertexSpec> vertices;
};

struct ModelSpec {
    std::vector<TagId> shaders;
    float uScale = 1.0f;
    float vScale = 1.0f;
    std::vector<std::vector<ModelPartSpec>> geometries;
};

struct BspMaterialSpec {
    TagId shader = 0;
    std::vector<VertexSpec> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
};

struct BspSpec {
    std::string path = "levels\\test\\test";
    TagId lightmap = 0;
    std::vector<std::vector<BspMaterialSpec>> lightmaps; // materials per lightmap
};

struct PlacementSpec {
    int16_t type = -1; // palette index of objects
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0, roll = 0;
    uint16_t flagType = 0;   // MP flags
    uint16_t flagNumber = 0; // MP flags
    TagId item = 0;          // MP equipment
};

struct ScenarioSpec {
    std::array<std::vector<TagId>, 11> palettes;         // by object class
    std::array<std::vector<PlacementSpec>, 11> objects; // by object class
    std::vector<BspSpec> bsps;
};

// A bitm tag with no bitmap records (pixel data comes with the texture builders).
TagId AddBitmapTag(CMapWriter& map, const std::string& path);
// A shader whose metadata carries the given bitmap ids, the first being its base map.
TagId AddShader(CMapWriter& map, const std::string& path, const std::vector<TagId>& bitmaps,
                const std::string& classCode = "soso");
// A mod2 (PC map) or mode (Xbox map) model tag.
TagId AddModel(CMapWriter& map, const std::string& path, const ModelSpec& model);
// An object tag (vehi, scen, weap, ...) referring to its model; the model tag follows it directly
// in the index, which is where an object's model is looked up.
TagId AddObject(CMapWriter& map, const std::string& classCode, const std::string& class2,
                const std::string& path, const ModelSpec* model);
// The scnr tag with every placement block and its structure BSPs.
TagId AddScenario(CMapWriter& map, const std::string& path, const ScenarioSpec& scenario);

// Offsets of placement blocks in the scenario header, by object class.
struct ScenarioBlock {
    uint32_t instances;
    uint32_t recordSize;
    int32_t palette; // -1 when none
};
ScenarioBlock ScenarioBlockOf(int objectClass);

} // namespace vexlan::mapwriter
