#include "demo/CanyonLevel.h"

#include <stdexcept>
#include <string>

#include "demo/CanyonBake.h"
#include "demo/CanyonGeometry.h"
#include "demo/CanyonPlacements.h"
#include "demo/Models.h"
#include "mapwriter/Bitmaps.h"

namespace vexlan::demo {

using namespace mapwriter;

namespace {}
namespace {
constexpr int kGroundBaseSize = 512; // texels a side of the ground's painted base map

// Detail maps repeat over the ground every so many world units.
constexpr float kGrassDetailTile = 4.0f;
constexpr float kRockDetailTile = 6.0f;
constexpr float kMicroDetailTile = 1.0f;

// Bitmap formats, as the game numbers them.
constexpr int kR5G6B5 = 6; // lightmaps are 16-bit, as the game's are
constexpr int kA8R8G8B8 = 11;
constexpr int kDxt1 = 14;
constexpr int kDxt3 = 15;
constexpr int kDxt5 = 16;
constexpr int kBc7 = 18; // the re-release's

constexpr uint16_t kNotAlphaTested = 0x4; // model shader flag bit 2
constexpr uint16_t kBlended = 1;          // environment shader type: the base alpha chooses
constexpr uint16_t kFramebufferAdd = 3;   // a chicago shader's framebuffer function "add"

CanyonImages MakeImages() {
    CanyonImages images;
    images.groundBase = GroundBaseMap(kGroundBaseSize, kGroundBaseSpan);
    images.grassDetail = GrassDetailTexture(128);
    images.rockDetail = RockDetailTexture(128);
    images.groundDetail = DetailTexture(64);
    images.grass = GrassTexture(128);
    images.rock = RockTexture(128);
    images.metal = MetalPlateTexture(64);
    images.camouflage = CamouflageTexture(64);
    images.tyre = TyreTexture(64);
    images.bark = BarkTexture(64);
    images.needles = PineNeedlesTexture(128);
    images.gunmetal = GunmetalTexture(32);
    images.health = HealthPackTexture(32);
    images.uniform = UniformTexture(64);
    images.crate = CrateTexture(128);
    images.boulder = BoulderTexture(128);
    images.water = WaterTexture(64);
    images.glass = GlassTexture(32);
    images.glow = GlowTexture(64);
    images.sky = SkyTexture(64);
    return images;
}

BitmapDesc Texture(const CMapWriter& map, const Image& image, int format) {
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = static_cast<int16_t>(image.size);
    bitmap.format = static_cast<int16_t>(format);
    if (format >= kDxt1) {
        bitmap.pixels = EncodeDxt(image.argb, image.size, image.size, format);
        return bitmap;
    }
    bitmap.pixels = EncodeUncompressed(image.argb, format);
    if (map.Version() == 5) // Xbox maps keep uncompressed bitmaps in Morton order
        bitmap.pixels = Swizzle(bitmap.pixels, image.size, image.size,
                                static_cast<int>(bitmap.pixels.size() / image.argb.size()));
    return bitmap;
}

Image PageImage(const LightmapPage& page) {
    Image image;
    image.size = page.width;
    image.argb = page.argb;
    return image;
}

// Tags made after the scenario that the scenario (or a tag before it) names already: their ids
// follow from their places in the index, and each is checked when it is made.
class CLaterTags {
public:
    explicit CLaterTags(const CMapWriter& map, size_t first) : map_(map), first_(first) {}
    TagId Id(size_t k) const { return map_.IdOf(first_ + k); }
    TagId Check(TagId made, size_t k, const char* what) const {
        if (made != Id(k))
            throw std::logic_error(std::string(what) + " is not where the level names it");
        return made;
    }

private:
    const CMapWriter& map_;
    size_t first_;
};

// The places after the scenario of the tags named before they are made.
enum Later : size_t {
    kBunkerLightmap = 0,
    kWaterShader = 9,
    kGlassShader = 11,
    kGlowShader = 13,
    kCrateObject = 22,
    kStandObject = 24,
};

} // namespace

CanyonLevelData MakeCanyonLevel() {
    CanyonLevelData level;
    level.outside = MakeOutside(level.terrain);
    level.bunker = MakeBunker();
    level.objects = PlaceObjects(level.terrain);
    level.images = MakeImages();
    BakeCanyon(level);
    return level;
}

void BuildCanyon(CMapWriter& map) {
    BuildCanyon(map, MakeCanyonLevel());
}

void BuildCanyon(CMapWriter& map, const CanyonLevelData& level) {
    const CanyonImages& images = level.images;
    // A Custom Edition map takes the level's own bitmaps from bitmaps.map (external tags) and
    // keeps those of its objects in the map.
    const auto bitmaps = [&map](const char* name, const std::vector<const Image*>& list, int format,
                                BitmapStorage storage = BitmapStorage::Internal) {
        std::vector<BitmapDesc> records;
        for (const Image* image : list)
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
        bitmaps("canyon_lightmap", {&terrainLight, &bridgeLight}, kR5G6B5, kExternal);
    const TagId groundBase = bitmap("canyon_ground", images.groundBase, kDxt5, kExternal);
    const TagId ground = surface("canyon_ground", groundBase);
    const TagId grassBitmap = bitmap("ground_grass", images.grass, kDxt1, kExternal);
    const TagId grass = surface("ground_grass", grassBitmap);
    // The re-release keeps the rock (DXT5 in the older maps) as BC7. Only the rock: the writer's
    // BC7 blocks share one index between colour and alpha, which the ground's base map, whose
    // alpha chooses its detail map apart from its colour, would not survive.
    const TagId rockBitmap =
        bitmap("cliff_rock", images.rock, map.IsReRelease() ? kBc7 : kDxt5, kExternal);
    const TagId rock = surface("cliff_rock", rockBitmap);
    const TagId metalBitmap = bitmap("bridge_metal", images.metal, kA8R8G8B8, kExternal);
    const TagId metal = surface("bridge_metal", metalBitmap);
    const TagId camo = model("warthog_camo", bitmap("warthog_camo", images.camouflage, kDxt1));
    const TagId bark = model("pine_bark", bitmap("pine_bark", images.bark, kDxt1));
    const TagId needles =
        model("pine_needles", bitmap("pine_needles", images.needles, kDxt3), true);
    const TagId gunmetal = model("rifle_metal", bitmap("rifle_metal", images.gunmetal, kA8R8G8B8));
    const TagId health = model("health_pack", bitmap("health_pack", images.health, kR5G6B5));
    const TagId uniform = model("marine_uniform", bitmap("marine_uniform", images.uniform, kDxt1));

    // As in real maps, each model is placed once, ahead of the objects, which name their own;
    // models whose shaders came later are filled in below.
    const char* const kWarthog = "vehicles\\warthog\\warthog";
    const char* const kPine = "scenery\\trees\\tree_pine\\tree_pine";
    const char* const kBoulder = "scenery\\rocks\\boulder\\boulder";
    const char* const kRifle = "weapons\\assault rifle\\assault rifle";
    const char* const kPack = "powerups\\health pack\\health pack";
    const char* const kGate = "levels\\canyon\\devices\\gate\\gate";
    const char* const kMarine = "characters\\marine\\marine";
    const std::string modelClass = map.IsPc() ? "mod2" : "mode";
    const auto modelTag = [&](const char* path) { return map.AddTag(modelClass, "", "", path); };
    const TagId warthogModel = modelTag(kWarthog);
    const TagId pineModel = AddModel(map, kPine, PineTree(bark, needles));
    const TagId boulderModel = modelTag(kBoulder);
    const TagId rifleModel = AddModel(map, kRifle, Rifle(gunmetal));
    const TagId packModel = AddModel(map, kPack, HealthPack(health));
    const TagId gateModel = modelTag(kGate);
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

    // What came after the first release of the demo level comes after its tags, so that the
    // tags it had keep their ids.
    const CLaterTags later(map, map.TagCount() + 3); // after the BSPs and the scenario
    ScenarioDesc scenario;
    scenario.palettes[ObjectClass::Vehicles] = {vehicle};
    scenario.palettes[ObjectClass::Scenery] = {tree, stone, later.Id(kCrateObject),
                                               later.Id(kStandObject)};
    scenario.palettes[ObjectClass::Weapons] = {weapon};
    scenario.palettes[ObjectClass::Equipment] = {equipment};
    scenario.palettes[ObjectClass::SpDevices] = {device};
    scenario.palettes[ObjectClass::Bipeds] = {biped};
    scenario.objects = level.objects;
    for (PlacementDesc& spawn : scenario.objects[ObjectClass::MpEquipment])
        spawn.item = spawn.item == 0 ? rifles : packs;

    // The canyon: the ground and the pool's water on lightmap bitmap 0, the bridge on 1.
    BspDesc outside;
    outside.path = "levels\\canyon\\canyon";
    outside.lightmap = lightmap;
    outside.lightmapIndices = {0, 1};
    outside.lightmaps.emplace_back(level.outside.ground);
    for (BspMaterialDesc& block : outside.lightmaps.back())
        block.shader = ground;
    outside.lightmaps.back().push_back(level.outside.water);
    outside.lightmaps.back().back().shader = later.Id(kWaterShader);
    outside.lightmaps.push_back({level.outside.bridge});
    outside.lightmaps.back().back().shader = metal;
    // Its rooms: columns over the ground from below the river bed to high over the walls.
    outside.clusters = ClusterColumns(kGroundX0, kGroundY0, kGroundX0 + kGroundColumns,
                                      kGroundY0 + kGroundRows, -10, 80, 2, 4);
    // The bunker: its rooms, lawn and glass lit; the glowing panels last, unlit, as level
    // compilers put additive surfaces.
    const CanyonBunker& rooms = level.bunker;
    BspDesc hall;
    hall.path = "levels\\canyon\\canyon_bunker";
    hall.lightmap = later.Id(kBunkerLightmap);
    hall.lightmapIndices = {0, -1};
    hall.lightmaps = {{rooms.floor, rooms.walls, rooms.lawn, rooms.glass}, {rooms.glow}};
    const TagId hallShaders[] = {metal, rock, grass, later.Id(kGlassShader)};
    for (size_t m = 0; m < std::size(hallShaders); ++m)
        hall.lightmaps[0][m].shader = hallShaders[m];
    hall.lightmaps[1][0].shader = later.Id(kGlowShader);
    hall.clusters = rooms.rooms;
    scenario.bsps = {outside, hall};
    const TagId scenarioTag = AddScenario(map, "levels\\canyon\\canyon", scenario);

    const Image hallLight = PageImage(level.hallPage);
    later.Check(bitmaps("canyon_bunker_lightmap", {&hallLight}, kR5G6B5, kExternal),
                kBunkerLightmap, "the bunker's lightmap");
    const TagId microDetail = bitmap("ground_detail", images.groundDetail, kA8R8G8B8, kExternal);
    const TagId skyBitmap =
        AddBitmap(map, "sky\\canyon_sky\\bitmaps\\sky", {Texture(map, images.sky, kDxt1)});
    ModelShaderDesc skyShader;
    skyShader.base = skyBitmap;
    skyShader.flags = kNotAlphaTested;
    const TagId skyModel =
        AddModel(map, "sky\\canyon_sky\\canyon_sky",
                 SkyDome(AddModelShader(map, "sky\\canyon_sky\\shaders\\sky", skyShader)));
    SetScenarioSkies(map, scenarioTag, {AddSky(map, "sky\\canyon_sky\\canyon_sky", skyModel)});

    // The ground's detail maps, its water, the bunker's glass and glow.
    const TagId grassDetail = bitmap("grass_detail", images.grassDetail, kA8R8G8B8, kExternal);
    const TagId rockDetail = bitmap("rock_detail", images.rockDetail, kA8R8G8B8, kExternal);
    later.Check(AddTransparentShader(map, shaderPath("river_water"), "swat",
                                     bitmap("river_water", images.water, kDxt5, kExternal)),
                kWaterShader, "the water's shader");
    later.Check(AddTransparentShader(map, shaderPath("bunker_glass"), "sgla",
                                     bitmap("bunker_glass", images.glass, kA8R8G8B8, kExternal)),
                kGlassShader, "the glass's shader");
    later.Check(AddTransparentShader(map, shaderPath("bunker_glow"), "schi",
                                     bitmap("bunker_glow", images.glow, kDxt5, kExternal),
                                     kFramebufferAdd),
                kGlowShader, "the glow's shader");
    // The objects that came with them, and the shaders of the models made above.
    const TagId tyre = model("warthog_tyre", bitmap("warthog_tyre", images.tyre, kDxt1));
    const TagId metalParts = model("metal_parts", metalBitmap);
    const TagId boulderRock = model("boulder_rock", bitmap("boulder_rock", images.boulder, kDxt1));
    const TagId crateWood = model("crate_wood", bitmap("crate_wood", images.crate, kDxt1));
    const char* const kCrate = "scenery\\crates\\crate\\crate";
    const char* const kStand = "levels\\canyon\\scenery\\weapon_stand\\weapon_stand";
    later.Check(AddObject(map, "scen", kCrate, AddModel(map, kCrate, Crate(crateWood))),
                kCrateObject, "the crate");
    later.Check(AddObject(map, "scen", kStand, AddModel(map, kStand, WeaponStand(metalParts))),
                kStandObject, "the weapon stand");
    SetModel(map, warthogModel, Warthog(camo, metalParts, tyre));
    SetModel(map, boulderModel, Boulder(boulderRock));
    SetModel(map, gateModel, Gate(metalParts));

    // The ground: its base map's alpha chooses grass (1) or rock (0) detail, fine grain over all.
    EnvironmentShaderDesc groundShader;
    groundShader.type = kBlended;
    groundShader.base = groundBase;
    groundShader.primaryDetail = {grassDetail, kGroundBaseSpan / kGrassDetailTile};
    groundShader.secondaryDetail = {rockDetail, kGroundBaseSpan / kRockDetailTile};
    groundShader.microDetail = {microDetail, kGroundBaseSpan / kMicroDetailTile};
    SetEnvironmentShader(map, ground, groundShader);
    const struct {
        TagId shader, base;
        ShaderMapDesc detail;
    } kDetailed[] = {{grass, grassBitmap, {grassDetail, 2.0f}},
                     {rock, rockBitmap, {rockDetail, 2.0f}},
                     {metal, metalBitmap, {microDetail, 3.0f}}};
    for (const auto& surfaceShader : kDetailed) {
        EnvironmentShaderDesc desc;
        desc.base = surfaceShader.base;
        desc.primaryDetail = surfaceShader.detail;
        SetEnvironmentShader(map, surfaceShader.shader, desc);
    }
}

} // namespace vexlan::demo
