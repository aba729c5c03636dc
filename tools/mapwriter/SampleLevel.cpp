/*
 * Assembles a small level through the content helpers: checkerboard textures encoded to each
 * bitmap's format, shaders over them, box models behind object tags, and a ScenarioDesc of
 * palettes, placements and two BSPs, which AddScenario writes last. Each step takes the tag ids
 * that earlier ones returned. So bitmaps must exist before their shaders, shaders before the
 * models and BSPs that use them, and all of these before the scenario.
 */
#include "mapwriter/SampleLevel.h"

#include "mapwriter/Bitmaps.h"

namespace vexlan::mapwriter {

namespace {

// A flat square at height z split into two triangles sharing corner 0; texture coordinates run
// from 0 to 1 across it once.
BspMaterialDesc Quad(TagId shader, float x0, float y0, float x1, float y1, float z) {
    BspMaterialDesc material;
    material.shader = shader;
    material.vertices = {
        {x0, y0, z, 0, 0}, {x1, y0, z, 1, 0}, {x1, y1, z, 1, 1}, {x0, y1, z, 0, 1}};
    material.triangles = {{0, 1, 2}, {0, 2, 3}};
    return material;
}

// A box-shaped model of the given size as one strip per face pair.
ModelDesc BoxModel(TagId shader, float sx, float sy, float sz) {
    ModelDesc model;
    model.shaders = {shader};
    ModelPartDesc part;
    // The strip runs 0-1-2-3 on the z = 0 face, through the y = sy and z = sz faces and back to
    // 0-1 on the y = 0 face: ten indices, eight triangles, wrapping once around the x axis.
    part.vertices = {{0, 0, 0, 0, 0},   {sx, 0, 0, 1, 0},   {0, sy, 0, 0, 1}, {sx, sy, 0, 1, 1},
                     {0, sy, sz, 0, 0}, {sx, sy, sz, 1, 0}, {0, 0, sz, 0, 1}, {sx, 0, sz, 1, 1}};
    part.strip = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1};
    model.geometries = {{part}};
    return model;
}

// A checkerboard of two colours in squares of `square` pixels.
std::vector<uint32_t> Checker(int size, int square, uint32_t a, uint32_t b) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels.push_back(((x / square + y / square) % 2) ? a : b);
    return pixels;
}

// Formats from 14 up go to the block encoder. For the others, bytes per pixel come from the
// encoded length: an 8 by 8 image encoded to 128 bytes gives 2, which Swizzle needs for version 5
// maps only.
BitmapDesc Texture(const CMapWriter& map, int size, int format, const std::vector<uint32_t>& argb) {
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = static_cast<int16_t>(size);
    bitmap.format = static_cast<int16_t>(format);
    if (format >= 14) {
        bitmap.pixels = EncodeDxt(argb, size, size, format);
        return bitmap;
    }
    bitmap.pixels = EncodeUncompressed(argb, format);
    const int bytesPerPixel = static_cast<int>(bitmap.pixels.size() / argb.size());
    if (map.Version() == 5)
        bitmap.pixels = Swizzle(bitmap.pixels, size, size, bytesPerPixel);
    return bitmap;
}

} // namespace

void BuildSampleLevel(CMapWriter& map) {
    // External in a Custom Edition map: their data is in bitmaps.map.
    const TagId ground = AddBitmap(map, "levels\\sample\\bitmaps\\ground",
                                   {Texture(map, 32, 14, Checker(32, 8, 0xFF4C7A2E, 0xFF8A6D3B))},
                                   BitmapStorage::External);
    const TagId lightmap = AddBitmap(map, "levels\\sample\\bitmaps\\lightmap",
                                     {Texture(map, 8, 6, Checker(8, 4, 0xFFFFFFFF, 0xFFC0C0C0))},
                                     BitmapStorage::External);
    const TagId groundShader = AddShader(map, "levels\\sample\\shaders\\ground", {ground});
    const TagId metal = AddBitmap(map, "levels\\sample\\bitmaps\\metal",
                                  {Texture(map, 16, 11, Checker(16, 2, 0xFF9099A8, 0xFF505866))});
    const TagId metalShader = AddShader(map, "levels\\sample\\shaders\\metal", {metal});

    const ModelDesc jeep = BoxModel(metalShader, 4, 2, 1.5f);
    const ModelDesc tree = BoxModel(groundShader, 1, 1, 6);
    const ModelDesc rifle = BoxModel(metalShader, 1, 0.2f, 0.3f);
    const TagId vehicle = AddObject(map, "vehi", "obje", "vehicles\\sample\\jeep", &jeep);
    const TagId scenery = AddObject(map, "scen", "obje", "scenery\\sample\\tree", &tree);
    const TagId weapon = AddObject(map, "weap", "item", "weapons\\sample\\rifle", &rifle);
    // No model is passed, so the equipment tag gets none.
    const TagId equipment = AddObject(map, "eqip", "item", "powerups\\sample\\health", nullptr);

    ScenarioDesc scenario;
    scenario.palettes[ObjectClass::Vehicles] = {vehicle};
    scenario.palettes[ObjectClass::Scenery] = {scenery};
    scenario.palettes[ObjectClass::Weapons] = {weapon};
    scenario.palettes[ObjectClass::Equipment] = {equipment};
    scenario.objects[ObjectClass::Vehicles] = {{0, 10, 10, 0.5f, 0.3f}};
    scenario.objects[ObjectClass::Scenery] = {{0, -10, 5, 0.5f}, {0, -14, 8, 0.5f, 1.0f}};
    scenario.objects[ObjectClass::Weapons] = {{0, 3, -6, 1.0f}};
    scenario.objects[ObjectClass::PlayerSpawns] = {{-1, 0, 0, 1.0f, 1.57f}};
    scenario.objects[ObjectClass::MpFlags] = {{-1, 5, 5, 0.5f}, {-1, -5, -5, 0.5f}};
    scenario.objects[ObjectClass::MpFlags][0].flagType = 0;
    scenario.objects[ObjectClass::MpFlags][1].flagType = 8;
    scenario.objects[ObjectClass::MpFlags][1].flagNumber = 2;
    scenario.objects[ObjectClass::MpEquipment] = {{-1, 2, 2, 0.5f}};
    // This multiplayer equipment entry names the rifle tag itself.
    scenario.objects[ObjectClass::MpEquipment][0].item = weapon;
    scenario.objects[ObjectClass::Equipment] = {{0, -3, 3, 0.5f}};

    // Both BSPs share one lightmap bitmap; the outside one has two lightmap groups of one quad
    // each, the inside one a single group, and scenario.bsps keeps this order.
    BspDesc outside;
    outside.path = "levels\\sample\\sample_outside";
    outside.lightmap = lightmap;
    outside.lightmaps = {{Quad(groundShader, -40, -40, 40, 40, 0)},
                         {Quad(metalShader, 15, 15, 25, 25, 3)}};
    BspDesc inside;
    inside.path = "levels\\sample\\sample_inside";
    inside.lightmap = lightmap;
    inside.lightmaps = {{Quad(metalShader, -5, -5, 5, 5, 0)}};
    scenario.bsps = {outside, inside};
    AddScenario(map, "levels\\sample\\sample", scenario);
}

} // namespace vexlan::mapwriter
