// Scenario placements, models, selection texts and keyboard moves.
#include <gtest/gtest.h>

#include "common/Colours.h"
#include "common/Format.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

namespace oc = objectclass;
using mapwriter::CMapWriter;
using mapwriter::ModelSpec;
using mapwriter::PlacementSpec;
using mapwriter::ScenarioSpec;
using test::CTempDir;
using test::CTestContext;

// A level with one object class per palette, each with a model unless noted.
struct ObjectMap {
    explicit ObjectMap(int32_t version = 7) : writer(version) {}
    void Open() {
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(dir.File("m.map"));
        ASSERT_TRUE(context.core.mapFile.Open(dir.File("m.map")));
    }
    CScenario& Scenario() { return context.core.scenario; }
    CTempDir dir;
    CTestContext context;
    CMapWriter writer;
    ScenarioSpec scenario;
};

PlacementSpec At(int16_t type, float x, float y, float z, float yaw = 0, float pitch = 0, float roll = 0) {
    PlacementSpec p;
    p.type = type;
    p.x = x, p.y = y, p.z = z, p.yaw = yaw, p.pitch = pitch, p.roll = roll;
    return p;
}

TEST(Scenario, MapWithoutScenarioHasNoObjectsAndSavesNothing) {
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::AddBitmapTag(writer, "bitmaps\\b");
    writer.Write(dir.File("m.map"));
    const std::vector<uint8_t> before = test::ReadFileBytes(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.core.mapFile.Open(dir.File("m.map")));
    for (int c = 0; c < oc::kCount; ++c)
        EXPECT_EQ(context.core.scenario.GetObjectCount(c), 0);
    EXPECT_TRUE(context.core.mapFile.SaveChanges());
    EXPECT_EQ(test::ReadFileBytes(dir.File("m.map")), before);
}

TEST(Scenario, PlacementsOfEveryClassAreReadWhereTheyLive) {
    ObjectMap m;
    for (int c = oc::kVehicles; c <= oc::kBipeds; ++c)
        m.scenario.objects[static_cast<size_t>(c)] = {At(-1, float(c), 2, 3, 0.1f, 0.2f, 0.3f)};
    m.Open();
    for (int c = oc::kVehicles; c <= oc::kBipeds; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(m.Scenario().GetObjectCount(c), 1);
        ObjectPlacement p;
        m.Scenario().GetPlacement(c, 0, p);
        EXPECT_FLOAT_EQ(p.x, float(c));
        EXPECT_FLOAT_EQ(p.yaw, 0.1f);
        const bool turns = c != oc::kPlayerSpawns && c != oc::kMpFlags && c != oc::kMpEquipment && c != oc::kEquipment;
        EXPECT_FLOAT_EQ(p.pitch, turns ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ(p.roll, turns ? 0.3f : 0.0f);
    }
    ObjectPlacement untouched{9, 9, 9, 9, 9, 9};
    m.Scenario().GetPlacement(oc::kNone, 0, untouched);
    m.Scenario().GetPlacement(oc::kVehicles, 1, untouched);
    EXPECT_EQ(untouched.x, 9.0f);
}

TEST(Scenario, ObjectsFindTheirModelsThroughThePaletteOrTheItem) {
    ObjectMap m;
    const ModelSpec model = test::StripModel({}, 4);
    const TagId vehicle = mapwriter::AddObject(m.writer, "vehi", "obje", "vehicles\\hog", &model);
    const TagId rifle = mapwriter::AddObject(m.writer, "weap", "item", "weapons\\rifle", &model);
    m.scenario.palettes[oc::kVehicles] = {vehicle};
    m.scenario.objects[oc::kVehicles] = {At(0, 1, 1, 1), At(-1, 2, 2, 2), At(7, 3, 3, 3)};
    PlacementSpec item;
    item.item = rifle;
    m.scenario.objects[oc::kMpEquipment] = {item};
    m.Open();
    CPcModel* pc = nullptr;
    CXboxModel* xbox = nullptr;
    m.Scenario().GetModels(oc::kVehicles, 0, pc, xbox);
    EXPECT_EQ(pc, &m.context.core.modelManager.PcSlot(0));
    EXPECT_EQ(xbox, nullptr);
    m.Scenario().GetModels(oc::kVehicles, 1, pc, xbox); // type -1
    EXPECT_EQ(pc, nullptr);
    m.Scenario().GetModels(oc::kVehicles, 2, pc, xbox); // type outside the palette acts as -1
    EXPECT_EQ(pc, nullptr);
    m.Scenario().GetModels(oc::kMpEquipment, 0, pc, xbox);
    EXPECT_EQ(pc, &m.context.core.modelManager.PcSlot(1));
    EXPECT_EQ(m.Scenario().GetObjectCount(oc::kVehicles), 3);
}

TEST(Scenario, XboxMapsYieldOnlyXboxModels) {
    ObjectMap m(5);
    const ModelSpec model = test::StripModel({}, 4);
    const TagId scenery = mapwriter::AddObject(m.writer, "scen", "obje", "scenery\\rock", &model);
    m.scenario.palettes[oc::kScenery] = {scenery};
    m.scenario.objects[oc::kScenery] = {At(0, 1, 1, 1)};
    m.Open();
    CPcModel* pc = nullptr;
    CXboxModel* xbox = nullptr;
    m.Scenario().GetModels(oc::kScenery, 0, pc, xbox);
    EXPECT_EQ(pc, nullptr);
    EXPECT_EQ(xbox, &m.context.core.modelManager.XboxSlot(0));
}

TEST(Scenario, MovesStayInMemoryAndEquipmentReportsNoPitchOrRoll) {
    ObjectMap m;
    m.scenario.objects[oc::kEquipment] = {At(-1, 1, 2, 3)};
    m.scenario.objects[oc::kPlayerSpawns] = {At(-1, 1, 2, 3)};
    m.Open();
    m.Scenario().MovePlacement(oc::kEquipment, 0, {1, 1, 1, 0.5f, 0.25f, 0.25f});
    m.Scenario().MovePlacement(oc::kPlayerSpawns, 0, {1, 0, 0, 0.5f, 0.25f, 0.25f});
    ObjectPlacement p;
    m.Scenario().GetPlacement(oc::kEquipment, 0, p);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.yaw, 0.5f);
    EXPECT_EQ(p.pitch, 0.0f);
    m.Scenario().GetPlacement(oc::kPlayerSpawns, 0, p);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.yaw, 0.5f);
}

// Save Changes writes placements of every class and not one other byte.
TEST(Scenario, SaveWritesPlacementsAndNothingElse) {
    ObjectMap m;
    for (int c = oc::kVehicles; c <= oc::kBipeds; ++c)
        m.scenario.objects[static_cast<size_t>(c)] = {At(-1, 1, 2, 3, 0.1f, 0.2f, 0.3f), At(-1, 4, 5, 6)};
    m.Open();
    const std::vector<uint8_t> before = test::ReadFileBytes(m.dir.File("m.map"));
    for (int c = oc::kVehicles; c <= oc::kBipeds; ++c)
        m.Scenario().MovePlacement(c, 1, {10, 20, 30, 1, 2, 3});
    m.context.messages.shown.clear();
    ASSERT_TRUE(m.context.core.mapFile.SaveChanges());
    EXPECT_EQ(m.context.messages.shown, std::vector<std::string>{"Changes saved."});
    const std::vector<uint8_t> after = test::ReadFileBytes(m.dir.File("m.map"));
    ASSERT_EQ(after.size(), before.size());

    CTestContext reopened;
    ASSERT_TRUE(reopened.core.mapFile.Open(m.dir.File("m.map")));
    size_t changedBytes = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changedBytes += after[i] != before[i];
    size_t expectedChanges = 0;
    for (int c = oc::kVehicles; c <= oc::kBipeds; ++c) {
        SCOPED_TRACE(c);
        ObjectPlacement p;
        reopened.core.scenario.GetPlacement(c, 1, p);
        EXPECT_FLOAT_EQ(p.x, 14);
        EXPECT_FLOAT_EQ(p.z, 36);
        EXPECT_FLOAT_EQ(p.yaw, 1);
        const bool sixSaved = c == oc::kVehicles || c == oc::kScenery || c == oc::kWeapons || c == oc::kSpDevices ||
                              c == oc::kBipeds;
        EXPECT_FLOAT_EQ(p.pitch, sixSaved ? 2.0f : 0.0f);
        expectedChanges += sixSaved ? 24 : 16;
        reopened.core.scenario.GetPlacement(c, 0, p);
        EXPECT_FLOAT_EQ(p.x, 1); // unchanged records are written back as they were
    }
    // Only the placement bytes of the saved records may differ.
    const CMapFile& map = reopened.core.mapFile;
    uint32_t scenarioMeta = 0;
    for (const TagEntry& entry : map.Entries())
        scenarioMeta = entry.classCode == tagclass::kScnr ? entry.metaOffset : scenarioMeta;
    std::vector<bool> writable(after.size(), false);
    size_t writableBytes = 0;
    for (int c = oc::kVehicles; c <= oc::kBipeds; ++c) {
        const mapwriter::ScenarioBlock block = mapwriter::ScenarioBlockOf(c);
        const uint32_t records = LoadAt<uint32_t>(after.data(), scenarioMeta + block.instances + 4) - map.Magic();
        const bool six = c != oc::kPlayerSpawns && c != oc::kMpFlags && c != oc::kMpEquipment && c != oc::kEquipment;
        const uint32_t at = c == oc::kMpEquipment ? 0x40 : (c == oc::kPlayerSpawns || c == oc::kMpFlags ? 0 : 8);
        for (uint32_t i = 0; i < 2; ++i)
            for (uint32_t b = 0; b < (six ? 24u : 16u); ++b, ++writableBytes)
                writable[records + i * block.recordSize + at + b] = true;
    }
    EXPECT_EQ(writableBytes, 2 * expectedChanges);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i] || writable[i]) << "byte " << i << " changed";
    EXPECT_GT(changedBytes, 0u);
    m.context.messages.shown.clear();
    ASSERT_TRUE(m.context.core.mapFile.SaveChanges()); // saving twice writes the same bytes
    EXPECT_EQ(test::ReadFileBytes(m.dir.File("m.map")), after);
}

TEST(Scenario, SaveReportsAMissingMapAndFailedWrites) {
    CTestContext context;
    EXPECT_FALSE(context.core.mapFile.SaveChanges());
    EXPECT_EQ(context.messages.shown, std::vector<std::string>{"Could not save changes: no map is open."});
    EXPECT_TRUE(context.log.HasColour(kRed));
}

TEST(SelectionInfo, ObjectTextNamesPlacementModelAndTag) {
    ObjectMap m;
    const ModelSpec model = test::StripModel({}, 10, 1.0f);
    const TagId vehicle = mapwriter::AddObject(m.writer, "vehi", "obje", "vehicles\\hog", &model);
    m.scenario.palettes[oc::kVehicles] = {vehicle};
    m.scenario.objects[oc::kVehicles] = {At(0, 1, 2, 3, 1.0f, 0, 0.5f)};
    m.Open();
    const std::string hyphens(54, '-');
    const std::string expected =
        "Object 0 out of 1 objects (0-based index)\r\nObject Location: 1.000, 2.000, 3.000\r\n" + hyphens +
        "\r\nObject Rotation (radians):  Yaw= 1.000 Pitch=0.000 Roll= 0.500\r\n"
        "Object Rotation (degrees):  Yaw= 57.296 Pitch=0.000 Roll= 28.648\r\n" +
        hyphens + "\r\nModel Name: vehicles\\hog\r\nModel Size: 10.000 x 1.000 x 1.000\r\n"
                  "Approx. Model Triangle Count: 8\r\n" +
        m.context.core.tagRelations.TagInfoText(vehicle);
    EXPECT_EQ(m.Scenario().SelectionInfoText(oc::kVehicles, 0), expected);
}

TEST(SelectionInfo, ClassSpecificEndings) {
    ObjectMap m;
    PlacementSpec hill = At(-1, 0, 0, 0);
    hill.flagType = 8;
    hill.flagNumber = 2;
    PlacementSpec odd = hill;
    odd.flagType = 12;
    m.scenario.objects[oc::kMpFlags] = {hill, odd};
    m.scenario.objects[oc::kScenery] = {At(-1, 0, 0, 0)};
    m.scenario.objects[oc::kPlayerSpawns] = {At(-1, 0, 0, 0)};
    m.Open();
    const std::string flag = *m.Scenario().SelectionInfoText(oc::kMpFlags, 0);
    EXPECT_EQ(flag.substr(flag.size() - 8), "Hill  #2");
    const std::string unknown = *m.Scenario().SelectionInfoText(oc::kMpFlags, 1);
    EXPECT_EQ(unknown.substr(unknown.size() - 16), "unknown (12)  #2");
    EXPECT_FALSE(m.Scenario().SelectionInfoText(oc::kScenery, 0).has_value()); // type -1
    const std::string spawn = *m.Scenario().SelectionInfoText(oc::kPlayerSpawns, 0);
    EXPECT_EQ(spawn.substr(spawn.size() - 56), std::string(54, '-') + "\r\n");
    EXPECT_EQ(m.Scenario().SelectionInfoText(oc::kBspMeshInfo, 0), "No BSP loaded");
}

TEST(Models, BoundsStartAtTheOriginAndTrianglesCountStrips) {
    ObjectMap m;
    ModelSpec model = test::StripModel({}, 10, 5.0f);
    model.geometries.push_back(model.geometries[0]); // a second geometry counts too
    mapwriter::AddModel(m.writer, "models\\two", model);
    m.Open();
    const CPcModel& loaded = m.context.core.modelManager.PcSlot(0);
    float bounds[6];
    loaded.GetBounds(bounds);
    EXPECT_EQ(bounds[0], 0.0f);
    EXPECT_EQ(bounds[1], 0.0f);
    EXPECT_FLOAT_EQ(bounds[3], 14.0f);
    EXPECT_EQ(loaded.TriangleCount(), 16);
    EXPECT_EQ(loaded.GetInfoText(),
              "Model Name: models\\two\r\nModel Size: 14.000 x 1.000 x 1.000\r\nApprox. Model Triangle Count: 16\r\n");
}

TEST(Models, XboxTextureCoordinatesAreScaledFromShorts) {
    ObjectMap m(5);
    ModelSpec model = test::StripModel({}, 3);
    model.geometries[0][0].vertices[0].u = 1.0f;
    model.geometries[0][0].vertices[0].v = -1.0f;
    mapwriter::AddModel(m.writer, "models\\xbox", model);
    m.Open();
    const ModelVertex& vertex = m.context.core.modelManager.XboxSlot(0).Geometries()[0][0].vertices[0];
    EXPECT_FLOAT_EQ(vertex.u, 1.0f);
    EXPECT_FLOAT_EQ(vertex.v, -1.0f);
}

TEST(Models, FiveHundredSlotsPerLayout) {
    ObjectMap m;
    const ModelSpec model = test::StripModel({}, 3);
    for (int i = 0; i < 600; ++i)
        mapwriter::AddModel(m.writer, Format("models\\m%d", i), model);
    m.Open();
    EXPECT_EQ(m.context.core.modelManager.PcCount(), 500);
    EXPECT_EQ(m.context.core.tagRelations.Record(499).pcModel, &m.context.core.modelManager.PcSlot(499));
    EXPECT_EQ(m.context.core.tagRelations.Record(500).pcModel, nullptr);
}

TEST(Models, ANewMapClearsTheSlotsOfTheOld) {
    CTempDir dir;
    CMapWriter big(7);
    mapwriter::AddModel(big, "models\\big", test::StripModel({}, 30));
    big.Write(dir.File("big.map"));
    CMapWriter small(5);
    mapwriter::AddModel(small, "models\\small", test::StripModel({}, 3));
    small.Write(dir.File("small.map"));
    CMapWriter smallPc(7);
    mapwriter::AddModel(smallPc, "models\\small", test::StripModel({}, 3));
    smallPc.Write(dir.File("small-pc.map"));

    CTestContext context;
    CModelManager& models = context.core.modelManager;
    ASSERT_TRUE(context.core.mapFile.Open(dir.File("big.map")));
    ASSERT_TRUE(context.core.mapFile.Open(dir.File("small.map")));
    EXPECT_EQ(models.PcCount(), 0);
    EXPECT_EQ(models.PcSlot(0).TriangleCount(), 0);
    EXPECT_TRUE(models.PcSlot(0).Geometries().empty());
    EXPECT_EQ(models.XboxCount(), 1);
    ASSERT_TRUE(context.core.mapFile.Open(dir.File("small-pc.map")));
    float bounds[6];
    models.PcSlot(0).GetBounds(bounds);
    EXPECT_FLOAT_EQ(bounds[3], 2.0f);
    EXPECT_TRUE(models.XboxSlot(20).Geometries().empty());
}

TEST(Models, PartsThatCannotFitAreSkippedAndTheRestLoads) {
    ObjectMap m;
    ModelSpec model = test::StripModel({}, 4);
    mapwriter::AddModel(m.writer, "models\\broken", model);
    mapwriter::AddModel(m.writer, "models\\fine", model);
    m.Open();
    std::vector<uint8_t> bytes = test::ReadFileBytes(m.dir.File("m.map"));
    const uint32_t metaOffset = m.context.core.mapFile.Entries()[0].metaOffset;
    const uint32_t geometries = LoadAt<uint32_t>(bytes.data(), metaOffset + 212) - m.context.core.mapFile.Magic();
    const uint32_t parts = LoadAt<uint32_t>(bytes.data(), geometries + 40) - m.context.core.mapFile.Magic();
    StoreAt<uint32_t>(bytes.data(), parts + 88, 0x7FFFFFFF); // vertex count
    test::WriteFileBytes(m.dir.File("m.map"), bytes);
    CTestContext again;
    ASSERT_TRUE(again.core.mapFile.Open(m.dir.File("m.map")));
    EXPECT_TRUE(again.log.HasColour(kRed));
    EXPECT_TRUE(again.core.modelManager.PcSlot(0).Geometries()[0][0].vertices.empty());
    EXPECT_EQ(again.core.modelManager.PcSlot(1).Geometries()[0][0].vertices.size(), 4u);
}

TEST(ObjectLayer, HeldKeysAccelerateUpToTheTranslateRate) {
    ObjectMap m;
    m.scenario.objects[oc::kPlayerSpawns] = {At(-1, 0, 0, 0)};
    m.Open();
    CObjectLayer& layer = m.context.core.objectLayer;
    layer.SetTranslateRate(0.5f);
    layer.SetMode(oc::kPlayerSpawns);
    layer.Select(0);
    m.context.counter.AdvanceSeconds(1.0);
    std::vector<float> steps;
    float x = 0;
    for (int poll = 0; poll < 12; ++poll) {
        layer.MoveSelected(1, 0, 0, 0, 0, 0);
        ObjectPlacement p;
        m.Scenario().GetPlacement(oc::kPlayerSpawns, 0, p);
        steps.push_back(p.x - x);
        x = p.x;
        m.context.counter.AdvanceSeconds(0.05);
    }
    const float expected[] = {0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.01f, 0.06f, 0.11f, 0.16f, 0.21f, 0.26f, 0.31f};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-5) << i;
    m.context.counter.AdvanceSeconds(0.2);
    layer.MoveSelected(0, 0, 0, 0.017453292f, 0, 0); // one Y press after a pause: a tenth of a degree
    ObjectPlacement p;
    m.Scenario().GetPlacement(oc::kPlayerSpawns, 0, p);
    EXPECT_NEAR(p.yaw, 0.0017453292f, 1e-7);
}

TEST(ObjectLayer, ModeChangesAndClosingClearTheSelection) {
    ObjectMap m;
    m.scenario.objects[oc::kScenery] = {At(-1, 0, 0, 0), At(-1, 1, 1, 1)};
    m.Open();
    CObjectLayer& layer = m.context.core.objectLayer;
    EXPECT_EQ(layer.Mode(), oc::kNone);
    layer.SetMode(oc::kScenery);
    EXPECT_EQ(layer.SelectableCount(), 2u);
    layer.Select(1);
    EXPECT_EQ(layer.SelectedIndex(), 1);
    EXPECT_TRUE(layer.IsSelected(1));
    layer.SetMode(oc::kScenery);
    EXPECT_EQ(layer.SelectedIndex(), -1);
    layer.Select(1);
    m.context.core.mapFile.ResetComponents();
    EXPECT_EQ(layer.Mode(), oc::kNone);
    EXPECT_EQ(layer.SelectedIndex(), -1);
    EXPECT_EQ(layer.SelectableCount(), 0u);
    layer.MoveSelected(1, 1, 1, 0, 0, 0); // nothing selected: nothing moves, nothing breaks
}

} // namespace
} // namespace vexlan
