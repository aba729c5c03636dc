// Scenario placements as read and saved, models, selection texts and typed-in values.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Colours.h"
#include "common/Format.h"
#include "mapwriter/SampleLevel.h"
#include "objects/ObjectProperties.h"
#include "session/PlacementEdits.h"
#include "session/SelectionInfo.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using OC = ObjectClass;
using mapwriter::CMapWriter;
using mapwriter::ModelDesc;
using mapwriter::PlacementDesc;
using mapwriter::ScenarioDesc;
using test::CTempDir;
using test::CTestContext;

// A level with one object class per palette, each with a model unless noted.
struct ObjectMap {
    // Version 7 writes a map whose models load into PC slots, and version 5 one whose models load
    // into Xbox slots, as XboxMapsYieldOnlyXboxModels and the Xbox model test show.
    explicit ObjectMap(int32_t version = 7) : writer(version) {}
    // Callers fill scenario and add tags to writer before calling this, since the scenario is
    // added and the file written only here; an ASSERT failing inside this void helper returns from
    // Open alone, so the test goes on and fails on its later checks.
    void Open() {
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(dir.File("m.map"));
        ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    }
    // Read afresh on each call, so it follows whatever map the session holds now, including the
    // empty scenario left after Close.
    const CScenario& Scenario() { return context.session.Map().Scenario(); }
    // Moves a placement as the window's commands do.
    bool Move(ObjectClass c, int index, const ObjectPlacement& delta) {
        // The move goes through the document as one edit built from the current scenario, so it
        // enters the history like a window command; the delta is added, so a placement at x 1
        // moved by 1 ends at x 2.
        return context.session.Document().Apply(MoveBy(Scenario(), {c, index}, delta)).Succeeded();
    }
    CTempDir dir;
    CTestContext context;
    CMapWriter writer;
    ScenarioDesc scenario;
};

// type is the index into the class's palette; -1 names no palette entry and so gives no model. The
// angles default to zero for tests that only place things.
PlacementDesc At(int16_t type, float x, float y, float z, float yaw = 0, float pitch = 0,
                 float roll = 0) {
    PlacementDesc p;
    p.type = type;
    p.x = x, p.y = y, p.z = z, p.yaw = yaw, p.pitch = pitch, p.roll = roll;
    return p;
}

// A map with a bitmap tag and no scenario must open with every class empty, and saving it must
// leave every byte as written.
TEST(Scenario, MapWithoutScenarioHasNoObjectsAndSavesNothing) {
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::AddBitmapTag(writer, "bitmaps\\b");
    writer.Write(dir.File("m.map"));
    const std::vector<uint8_t> before = test::ReadFileBytes(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    for (const ObjectClassInfo& info : kObjectClasses)
        EXPECT_EQ(context.session.Map().Scenario().GetObjectCount(info.value), 0);
    EXPECT_TRUE(context.session.Save());
    EXPECT_EQ(test::ReadFileBytes(dir.File("m.map")), before);
}

// Each class gets x equal to its own index so a mix-up between classes shows; all get yaw 0.1,
// pitch 0.2 and roll 0.3.
TEST(Scenario, PlacementsOfEveryClassAreReadWhereTheyLive) {
    ObjectMap m;
    for (ObjectClass c : kPlacedClasses)
        m.scenario.objects[c] = {At(-1, float(IndexOf(c)), 2, 3, 0.1f, 0.2f, 0.3f)};
    m.Open();
    for (ObjectClass c : kPlacedClasses) {
        SCOPED_TRACE(LabelOf(c));
        ASSERT_EQ(m.Scenario().GetObjectCount(c), 1);
        const ObjectPlacement p = m.Scenario().GetPlacement(c, 0);
        EXPECT_FLOAT_EQ(p.x, float(IndexOf(c)));
        EXPECT_FLOAT_EQ(p.yaw, 0.1f);
        // These four classes keep a facing only, so the pitch and roll written for them read back
        // as zero.
        const bool turns =
            c != OC::PlayerSpawns && c != OC::MpFlags && c != OC::MpEquipment && c != OC::Equipment;
        EXPECT_FLOAT_EQ(p.pitch, turns ? 0.2f : 0.0f);
        EXPECT_FLOAT_EQ(p.roll, turns ? 0.3f : 0.0f);
    }
    // Lookups outside what exists, class None or index 1 of a single vehicle, give a default
    // placement rather than failing.
    EXPECT_EQ(m.Scenario().GetPlacement(OC::None, 0), ObjectPlacement{});
    EXPECT_EQ(m.Scenario().GetPlacement(OC::Vehicles, 1), ObjectPlacement{});
}

// Vehicles reach their model through the palette entry their type names; MP equipment reaches it
// through its item tag, directly or through an item collection. Each object tag added with its own
// model takes the next PC slot: the vehicle slot 0, the rifle slot 1.
TEST(Scenario, ObjectsFindTheirModelsThroughThePaletteOrTheItem) {
    ObjectMap m;
    const ModelDesc model = test::StripModel({}, 4);
    const TagId vehicle = mapwriter::AddObject(m.writer, "vehi", "obje", "vehicles\\hog", &model);
    const TagId rifle = mapwriter::AddObject(m.writer, "weap", "item", "weapons\\rifle", &model);
    m.scenario.palettes[OC::Vehicles] = {vehicle};
    m.scenario.objects[OC::Vehicles] = {At(0, 1, 1, 1), At(-1, 2, 2, 2), At(7, 3, 3, 3)};
    PlacementDesc item;
    item.item = rifle;
    PlacementDesc collection;
    // The collection's first id is not the rifle's, yet the collection below still resolves to the
    // rifle's slot 1.
    collection.item =
        mapwriter::AddItemCollection(m.writer, "multiplayer\\rifles", {0x12345678, rifle});
    m.scenario.objects[OC::MpEquipment] = {item, collection};
    m.Open();
    EXPECT_EQ(m.Scenario().GetModel(OC::Vehicles, 0), &m.context.session.Map().Models().PcSlot(0));
    EXPECT_EQ(m.Scenario().GetModel(OC::Vehicles, 1), nullptr); // type -1
    EXPECT_EQ(m.Scenario().GetModel(OC::Vehicles, 2),
              nullptr); // type outside the palette acts as -1
    EXPECT_EQ(m.Scenario().GetModel(OC::MpEquipment, 0),
              &m.context.session.Map().Models().PcSlot(1));
    EXPECT_EQ(m.Scenario().GetModel(OC::MpEquipment, 1),
              &m.context.session.Map().Models().PcSlot(1));
    // Placements without a model still count, so all three vehicles are there.
    EXPECT_EQ(m.Scenario().GetObjectCount(OC::Vehicles), 3);
}

// A model placed once, before the objects that share it, is the model of each of them, whatever
// tags follow them in the index.
TEST(Scenario, ObjectsSharingAModelPlacedBeforeThemBothDrawIt) {
    // The rock model is added first and so takes slot 0; "other" comes between the two objects and
    // takes a later slot, yet neither object draws it, since both name the rock.
    ObjectMap m;
    const TagId rock =
        mapwriter::AddModel(m.writer, "scenery\\rocks\\rock", test::StripModel({}, 4));
    const TagId small = mapwriter::AddObject(m.writer, "scen", "scenery\\rocks\\small", rock);
    mapwriter::AddModel(m.writer, "scenery\\rocks\\other", test::StripModel({}, 5));
    const TagId large = mapwriter::AddObject(m.writer, "scen", "scenery\\rocks\\large", rock);
    m.scenario.palettes[OC::Scenery] = {small, large};
    m.scenario.objects[OC::Scenery] = {At(0, 1, 1, 1), At(1, 2, 2, 2)};
    m.Open();
    const CModel* shared = &m.context.session.Map().Models().PcSlot(0);
    EXPECT_EQ(m.Scenario().GetModel(OC::Scenery, 0), shared);
    EXPECT_EQ(m.Scenario().GetModel(OC::Scenery, 1), shared);
    // The selection text names the model's own tag path, not the scenery object's.
    EXPECT_NE(
        m.Scenario().GetSelectionInfoText(OC::Scenery, 1)->find("Model Name: scenery\\rocks\\rock"),
        std::string::npos);
}

TEST(Scenario, XboxMapsYieldOnlyXboxModels) {
    // Version 5: the same object setup as on PC must land in Xbox slot 0.
    ObjectMap m(5);
    const ModelDesc model = test::StripModel({}, 4);
    const TagId scenery = mapwriter::AddObject(m.writer, "scen", "obje", "scenery\\rock", &model);
    m.scenario.palettes[OC::Scenery] = {scenery};
    m.scenario.objects[OC::Scenery] = {At(0, 1, 1, 1)};
    m.Open();
    EXPECT_EQ(m.Scenario().GetModel(OC::Scenery, 0), &m.context.session.Map().Models().XboxSlot(0));
}

// What a reader sees of a placement is what Save writes: an equipment's record has room for
// pitch and roll, but they are neither kept nor shown.
TEST(Scenario, MovesStayInMemoryAndEquipmentShowsNoPitchOrRoll) {
    // The equipment record is written with pitch and roll 0.5, which reading drops to zero.
    ObjectMap m;
    m.scenario.objects[OC::Equipment] = {At(-1, 1, 2, 3, 0, 0.5f, 0.5f)};
    m.scenario.objects[OC::PlayerSpawns] = {At(-1, 1, 2, 3)};
    m.Open();
    // Field order is x, y, z, yaw, pitch, roll.
    EXPECT_EQ(m.Scenario().GetPlacement(OC::Equipment, 0), (ObjectPlacement{1, 2, 3, 0, 0, 0}));
    // x goes from 1 to 2 and yaw from 0 to 0.5; pitch stays zero because equipment keeps none.
    ASSERT_TRUE(m.Move(OC::Equipment, 0, {1, 1, 1, 0.5f, 0, 0}));
    ASSERT_TRUE(m.Move(OC::PlayerSpawns, 0, {1, 0, 0, 0.5f, 0, 0}));
    const ObjectPlacement equipment = m.Scenario().GetPlacement(OC::Equipment, 0);
    EXPECT_FLOAT_EQ(equipment.x, 2);
    EXPECT_FLOAT_EQ(equipment.yaw, 0.5f);
    EXPECT_EQ(equipment.pitch, 0.0f);
    const ObjectPlacement spawn = m.Scenario().GetPlacement(OC::PlayerSpawns, 0);
    EXPECT_FLOAT_EQ(spawn.x, 2);
    EXPECT_FLOAT_EQ(spawn.yaw, 0.5f);
}

// Save Changes writes placements of every class and not one other byte.
TEST(Scenario, SaveWritesPlacementsAndNothingElse) {
    // Each class gets two placements, and only index 1 is moved, so index 0 shows that records
    // left alone are written back unchanged.
    ObjectMap m;
    for (ObjectClass c : kPlacedClasses)
        m.scenario.objects[c] = {At(-1, 1, 2, 3, 0.1f, 0.2f, 0.3f), At(-1, 4, 5, 6)};
    m.Open();
    const std::vector<uint8_t> before = test::ReadFileBytes(m.dir.File("m.map"));
    for (ObjectClass c : kPlacedClasses) {
        // Classes keeping six fields also get a pitch and roll delta; the rest get zeros, which
        // they could not keep anyway.
        const bool turns = CScenario::KeptFieldCount(c) == 6;
        ASSERT_TRUE(m.Move(c, 1, {10, 20, 30, 1, turns ? 2.0f : 0.0f, turns ? 3.0f : 0.0f}));
    }
    // Cleared so that only the message from this Save is compared.
    m.context.messages.shown.clear();
    ASSERT_TRUE(m.context.session.Save());
    EXPECT_EQ(m.context.messages.shown, std::vector<std::string>{"Changes saved."});
    const std::vector<uint8_t> after = test::ReadFileBytes(m.dir.File("m.map"));
    // Saving rewrites records in place and never resizes the file.
    ASSERT_EQ(after.size(), before.size());

    CTestContext reopened;
    ASSERT_TRUE(reopened.session.Open(m.dir.File("m.map")));
    size_t changedBytes = 0;
    for (size_t i = 0; i < after.size(); ++i)
        changedBytes += after[i] != before[i];
    size_t expectedChanges = 0;
    for (ObjectClass c : kPlacedClasses) {
        SCOPED_TRACE(LabelOf(c));
        ObjectPlacement p = reopened.session.Map().Scenario().GetPlacement(c, 1);
        // x is 4 + 10 = 14, z is 6 + 30 = 36 and yaw 0 + 1 = 1.
        EXPECT_FLOAT_EQ(p.x, 14);
        EXPECT_FLOAT_EQ(p.z, 36);
        EXPECT_FLOAT_EQ(p.yaw, 1);
        // Records of these five classes hold six floats (24 bytes) of placement; the others hold
        // four, x y z yaw (16 bytes). expectedChanges sums the bytes of one record per class.
        const bool sixSaved = c == OC::Vehicles || c == OC::Scenery || c == OC::Weapons ||
                              c == OC::SpDevices || c == OC::Bipeds;
        EXPECT_FLOAT_EQ(p.pitch, sixSaved ? 2.0f : 0.0f);
        expectedChanges += sixSaved ? 24 : 16;
        p = reopened.session.Map().Scenario().GetPlacement(c, 0);
        EXPECT_FLOAT_EQ(p.x, 1); // unchanged records are written back as they were
    }
    // Only the placement bytes of the saved records (and the checksum) may differ.
    const CMapFile& map = reopened.session.Map().File();
    // The scenario tag's meta offset; the last scnr entry wins, and 0 stays if there is none.
    uint32_t scenarioMeta = 0;
    for (const TagEntry& entry : map.Entries())
        scenarioMeta = entry.classCode == tagclass::kScnr ? entry.metaOffset : scenarioMeta;
    std::vector<bool> writable(after.size(), false);
    size_t writableBytes = 0;
    for (ObjectClass c : kPlacedClasses) {
        const mapwriter::ScenarioBlock block = mapwriter::ScenarioBlockOf(c);
        // The block's record pointer lies 4 bytes into its entry in the scenario meta; subtracting
        // the map's magic turns that pointer into a file offset.
        const uint32_t records =
            LoadAt<uint32_t>(after.data(), scenarioMeta + block.instances + 4) - map.Magic();
        const bool six =
            c != OC::PlayerSpawns && c != OC::MpFlags && c != OC::MpEquipment && c != OC::Equipment;
        // Where the placement floats begin inside a record: 0x40 for MP equipment, 0 for spawns
        // and flags, 8 for the other classes.
        const uint32_t at =
            c == OC::MpEquipment ? 0x40 : (c == OC::PlayerSpawns || c == OC::MpFlags ? 0 : 8);
        // Both records of each class are marked, as i steps by the record size, so writableBytes
        // counts twice what expectedChanges counts for one record.
        for (uint32_t i = 0; i < 2; ++i)
            for (uint32_t b = 0; b < (six ? 24u : 16u); ++b, ++writableBytes)
                writable[records + i * block.recordSize + at + b] = true;
    }
    EXPECT_EQ(writableBytes, 2 * expectedChanges);
    // Bytes 0x64 to 0x67 hold the header checksum, which changes with the saved contents.
    for (size_t i = 0x64; i < 0x68; ++i) // the header checksum follows what was saved
        writable[i] = true;
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i] || writable[i]) << "byte " << i << " changed";
    // Guards against a save that wrote nothing, which would pass the loop above.
    EXPECT_GT(changedBytes, 0u);
    m.context.messages.shown.clear();
    // A second save after the first must write the same bytes as the first.
    ASSERT_TRUE(m.context.session.Save()); // saving twice writes the same bytes
    EXPECT_EQ(test::ReadFileBytes(m.dir.File("m.map")), after);
}

// With no map open, Save returns false, shows exactly one message and logs a failure.
TEST(Scenario, SaveReportsAMissingMapAndFailedWrites) {
    CTestContext context;
    EXPECT_FALSE(context.session.Save());
    EXPECT_EQ(context.messages.shown, std::vector<std::string>{"No map is open."});
    EXPECT_TRUE(context.log.Has(Tone::Failure));
}

// The first save of a session copies the map to NAME.map.bak first, but only while there is no
// backup: it keeps the map as it was before it was first changed, however many sessions follow.
TEST(Scenario, TheFirstSaveKeepsTheMapAsItWasInABackup) {
    ObjectMap m;
    m.scenario.objects[OC::Scenery] = {At(-1, 1, 2, 3)};
    m.Open();
    const std::string map = m.dir.File("m.map");
    const std::vector<uint8_t> original = test::ReadFileBytes(map);
    CSession& session = m.context.session;
    // With no rule set the session makes no backup, so the first save leaves no .bak.
    EXPECT_TRUE(session.Save()); // backups are the desktop program's choice: off here
    EXPECT_FALSE(std::filesystem::exists(map + ".bak"));

    session.SetBackupRule(BackupRule::Once);
    // Under BackupRule::Once a file already at the backup path is kept as it is, even when it
    // holds only three bytes.
    test::WriteFileBytes(map + ".bak", {1, 2, 3}); // a backup there already is never replaced
    ASSERT_TRUE(m.Move(OC::Scenery, 0, {1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(session.Save());
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), (std::vector<uint8_t>{1, 2, 3}));
    // Removed so the next session finds no backup and makes one.
    std::filesystem::remove(map + ".bak");

    // Reopening starts a new session; the file already holds the first saved change, so it differs
    // from original.
    ASSERT_TRUE(session.Open(map)); // a new session: its first save makes the backup
    const std::vector<uint8_t> reopened = test::ReadFileBytes(map);
    EXPECT_NE(reopened, original);
    ASSERT_TRUE(m.Move(OC::Scenery, 0, {1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(session.Save());
    // The backup holds the file as it stood before this session's first save.
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), reopened);
    ASSERT_TRUE(session.Open(map)); // and later sessions leave it
    ASSERT_TRUE(m.Move(OC::Scenery, 0, {1, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(session.Save());
    // A session that finds a backup there leaves it alone, so it still holds the bytes from two
    // sessions back.
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), reopened);
}

// A backup that cannot be written cancels the save: the map keeps every byte, and the user learns
// why (what to do is each shell's to add).
TEST(Scenario, AFailedBackupCancelsTheSave) {
    ObjectMap m;
    m.scenario.objects[OC::Scenery] = {At(-1, 1, 2, 3)};
    m.Open();
    const std::string map = m.dir.File("m.map");
    // A directory at the backup path makes writing the backup fail.
    std::filesystem::create_directory(map + ".bak"); // where the backup would go
    const std::vector<uint8_t> before = test::ReadFileBytes(map);
    CSession& session = m.context.session;
    session.SetBackupRule(BackupRule::Once);
    ASSERT_TRUE(m.Move(OC::Scenery, 0, {1, 0, 0, 0, 0, 0}));
    // Document().Save returns an Outcome rather than a bool, so its kind and the path it names can
    // be checked.
    const Outcome refused = session.Document().Save();
    EXPECT_EQ(refused.Kind(), OutcomeKind::BackupFailed);
    EXPECT_EQ(refused.Told().subject, map + ".bak");
    EXPECT_EQ(test::ReadFileBytes(map), before);
    // The edit stays unsaved, so the user can fix the cause and save again.
    EXPECT_TRUE(session.Document().IsModified());
    std::filesystem::remove(map + ".bak");
    EXPECT_TRUE(session.Save());
    EXPECT_FALSE(session.Document().IsModified());
    // Once the path is free, the backup holds the map as it was before the edit.
    EXPECT_EQ(test::ReadFileBytes(map + ".bak"), before);
}

TEST(SelectionInfo, ObjectTextNamesPlacementModelAndTag) {
    ObjectMap m;
    // Ten strip vertices give 10 − 2 = 8 triangles, the count the text reports.
    const ModelDesc model = test::StripModel({}, 10, 1.0f);
    const TagId vehicle = mapwriter::AddObject(m.writer, "vehi", "obje", "vehicles\\hog", &model);
    m.scenario.palettes[OC::Vehicles] = {vehicle};
    m.scenario.objects[OC::Vehicles] = {At(0, 1, 2, 3, 1.0f, 0, 0.5f)};
    m.Open();
    // Sections of the text are set apart by lines of 54 hyphens, and each line ends in CR LF.
    const std::string hyphens(54, '-');
    const std::string expected =
        "Object 0 out of 1 objects (0-based index)\r\nObject Location: 1.000, 2.000, 3.000\r\n" +
        hyphens +
        "\r\nObject Rotation (radians):  Yaw= 1.000 Pitch=0.000 Roll= 0.500\r\n"
        "Object Rotation (degrees):  Yaw= 57.296 Pitch=0.000 Roll= 28.648\r\n" +
        hyphens +
        "\r\nModel Name: vehicles\\hog\r\nModel Size: 10.000 x 1.000 x 1.000\r\n"
        "Approx. Model Triangle Count: 8\r\n" +
        m.context.session.Map().Tags().TagInfoText(vehicle);
    EXPECT_EQ(m.Scenario().GetSelectionInfoText(OC::Vehicles, 0), expected);
}

TEST(SelectionInfo, ClassSpecificEndings) {
    ObjectMap m;
    PlacementDesc hill = At(-1, 0, 0, 0);
    // Flag type 8 with number 2 ends the flag's text as "Hill  #2", with two spaces before the
    // number.
    hill.flagType = 8;
    hill.flagNumber = 2;
    PlacementDesc odd = hill;
    // 12 is past the last named flag type, so its name reads as unknown with the number kept.
    odd.flagType = 12;
    m.scenario.objects[OC::MpFlags] = {hill, odd};
    m.scenario.objects[OC::Scenery] = {At(-1, 0, 0, 0)};
    m.scenario.objects[OC::PlayerSpawns] = {At(-1, 0, 0, 0)};
    m.Open();
    const std::string flag = *m.Scenario().GetSelectionInfoText(OC::MpFlags, 0);
    EXPECT_EQ(flag.substr(flag.size() - 8), "Hill  #2");
    const std::string unknown = *m.Scenario().GetSelectionInfoText(OC::MpFlags, 1);
    EXPECT_EQ(unknown.substr(unknown.size() - 16), "unknown (12)  #2");
    // Type -1 has no model or tag, so there is no text at all rather than an empty one.
    EXPECT_FALSE(m.Scenario().GetSelectionInfoText(OC::Scenery, 0).has_value()); // type -1
    const std::string spawn = *m.Scenario().GetSelectionInfoText(OC::PlayerSpawns, 0);
    // A spawn's text ends with the separator line and CR LF: 54 + 2 = 56 characters.
    EXPECT_EQ(spawn.substr(spawn.size() - 56), std::string(54, '-') + "\r\n");
    // A BSP Mesh Info request on a map with no BSP answers with a fixed text instead of failing.
    EXPECT_EQ(SelectionInfoText(m.context.session.Map(), OC::BspMeshInfo, 0, 0), "No BSP loaded");
}

// The bounds are six floats; the checks read the first two as zero and the fourth as the model's
// length.
TEST(Models, BoundsStartAtTheOriginAndTrianglesCountStrips) {
    ObjectMap m;
    ModelDesc model = test::StripModel({}, 10, 5.0f);
    // Each geometry of ten strip vertices counts 8 triangles, so two give 16.
    model.geometries.push_back(model.geometries[0]); // a second geometry counts too
    mapwriter::AddModel(m.writer, "models\\two", model);
    m.Open();
    const CPcModel& loaded = m.context.session.Map().Models().PcSlot(0);
    float bounds[6];
    loaded.GetBounds(bounds);
    EXPECT_EQ(bounds[0], 0.0f);
    EXPECT_EQ(bounds[1], 0.0f);
    EXPECT_FLOAT_EQ(bounds[3], 14.0f);
    EXPECT_EQ(loaded.TriangleCount(), 16);
    EXPECT_EQ(loaded.GetInfoText(), "Model Name: models\\two\r\nModel Size: 14.000 x 1.000 x "
                                    "1.000\r\nApprox. Model Triangle Count: 16\r\n");
}

// Xbox maps store texture coordinates as shorts, scaled back to floats on load; 1 and -1 must come
// back as they went in.
TEST(Models, XboxTextureCoordinatesAreScaledFromShorts) {
    ObjectMap m(5);
    ModelDesc model = test::StripModel({}, 3);
    model.geometries[0][0].vertices[0].u = 1.0f;
    model.geometries[0][0].vertices[0].v = -1.0f;
    mapwriter::AddModel(m.writer, "models\\xbox", model);
    m.Open();
    const ModelVertex vertex =
        m.context.session.Map().Models().XboxSlot(0).Geometries()[0][0].Vertex(0);
    EXPECT_FLOAT_EQ(vertex.u, 1.0f);
    EXPECT_FLOAT_EQ(vertex.v, -1.0f);
}

// 600 models are added but each layout has 500 slots: tag 499 maps to slot 499, and tag 500 gets
// kNoModel.
TEST(Models, FiveHundredSlotsPerLayout) {
    ObjectMap m;
    const ModelDesc model = test::StripModel({}, 3);
    for (int i = 0; i < 600; ++i)
        mapwriter::AddModel(m.writer, Format("models\\m%d", i), model);
    m.Open();
    EXPECT_EQ(m.context.session.Map().Models().PcCount(), 500);
    EXPECT_EQ(m.context.session.Map().Models().PcModel(
                  m.context.session.Map().Tags().Record(499).pcModel),
              &m.context.session.Map().Models().PcSlot(499));
    EXPECT_EQ(m.context.session.Map().Tags().Record(500).pcModel, kNoModel);
}

// Each open must empty the slots the map before it filled: after the version 7 map, the version 5
// map leaves PC slot 0 with no triangles or geometry, and the last PC map's slot 0 has the small
// model's bounds, not the big one's.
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
    ASSERT_TRUE(context.session.Open(dir.File("big.map")));
    ASSERT_TRUE(context.session.Open(dir.File("small.map")));
    const CModelManager& models = context.session.Map().Models();
    EXPECT_EQ(models.PcCount(), 0);
    EXPECT_EQ(models.PcSlot(0).TriangleCount(), 0);
    EXPECT_TRUE(models.PcSlot(0).Geometries().empty());
    EXPECT_EQ(models.XboxCount(), 1);
    ASSERT_TRUE(context.session.Open(dir.File("small-pc.map")));
    float bounds[6];
    context.session.Map().Models().PcSlot(0).GetBounds(bounds);
    EXPECT_FLOAT_EQ(bounds[3], 2.0f);
    EXPECT_TRUE(context.session.Map().Models().XboxSlot(20).Geometries().empty());
}

// Both models share one description, so the broken one differs only in the vertex count patched
// into the file below.
TEST(Models, PartsThatCannotFitAreSkippedAndTheRestLoads) {
    ObjectMap m;
    ModelDesc model = test::StripModel({}, 4);
    mapwriter::AddModel(m.writer, "models\\broken", model);
    mapwriter::AddModel(m.writer, "models\\fine", model);
    m.Open();
    std::vector<uint8_t> bytes = test::ReadFileBytes(m.dir.File("m.map"));
    // Entry 0 is the first model added; the pointers at +212 of its meta and +40 of its geometry
    // block are followed by subtracting the magic.
    const uint32_t metaOffset = m.context.session.Map().File().Entries()[0].metaOffset;
    const uint32_t geometries =
        LoadAt<uint32_t>(bytes.data(), metaOffset + 212) - m.context.session.Map().File().Magic();
    const uint32_t parts =
        LoadAt<uint32_t>(bytes.data(), geometries + 40) - m.context.session.Map().File().Magic();
    // A vertex count no part could hold, set in the first model's first part.
    StoreAt<uint32_t>(bytes.data(), parts + 88, 0x7FFFFFFF); // vertex count
    test::WriteFileBytes(m.dir.File("m.map"), bytes);
    CTestContext again;
    ASSERT_TRUE(again.session.Open(m.dir.File("m.map")));
    EXPECT_TRUE(again.log.Has(Tone::Failure));
    // The part that cannot fit loads with no vertices, a failure is logged, and the second model
    // still loads all 4.
    EXPECT_TRUE(again.session.Map().Models().PcSlot(0).Geometries()[0][0].VertexCount() == 0);
    EXPECT_EQ(again.session.Map().Models().PcSlot(1).Geometries()[0][0].VertexCount(), 4u);
}

// Spaces around a number, a sign, a leading dot and an exponent are taken; empty or blank text, a
// comma, trailing text, infinities, NaN, values past float range such as 1e99, hex, two numbers
// and doubled signs are not.
TEST(PlacementEdit, TypedNumbersAreReadAndEverythingElseRefused) {
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {{"12.5", 12.5f},         {" -3 ", -3.0f},
                 {"+0.25", 0.25f},        {".5", 0.5f},
                 {"-.5", -0.5f},          {"1e3", 1000.0f},
                 {"2E-1", 0.2f},          {"0", 0.0f},
                 {"", std::nullopt},      {"  ", std::nullopt},
                 {"-", std::nullopt},     {"1,5", std::nullopt},
                 {"12abc", std::nullopt}, {"abc", std::nullopt},
                 {"inf", std::nullopt},   {"-inf", std::nullopt},
                 {"nan", std::nullopt},   {"1e99", std::nullopt},
                 {"0x10", std::nullopt},  {"1 2", std::nullopt},
                 {"++1", std::nullopt},   {"+-1", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParsePlacementValue(c.text), c.value);
    }
}

// Every field has a range and every refusal a reason: typed text that is no value of the field
// (text, NaN, infinity, too large, negative, a number no game type or flag type has) is refused
// naming the field and what it takes; a value within the range is read.
TEST(PlacementEdit, TypedValuesOutsideTheirFieldAreRefusedWithTheReason) {
    using PF = PlacementField;
    // Whole reasons are compared exactly here: X, Y and Z take -5000 to 5000, so 4999.5 passes and
    // -5000.5 fails. 1e39, past float range, is reported as out of range for Y but as not a float
    // for Pitch, while Yaw takes any finite value.
    const struct {
        PF field;
        const char* text;
        const char* reason; // "" when the text is a value
    } fields[] = {
        {PF::X, "4999.5", ""},
        {PF::X, "abc", "X must be a number (such as 12.5 or -0.75), not \"abc\"."},
        {PF::Y, "nan", "Y must be a number (such as 12.5 or -0.75), not \"nan\"."},
        {PF::Z, "-inf", "Z must be a number (such as 12.5 or -0.75), not \"-inf\"."},
        {PF::X, "1e30", "X must be from -5000 to 5000 (world units)."},
        {PF::Y, "1e39", "Y must be from -5000 to 5000 (world units)."},
        {PF::Z, "-5000.5", "Z must be from -5000 to 5000 (world units)."},
        {PF::Yaw, "1e30", ""}, // any finite number of degrees is a turn
        {PF::Pitch, "1e39", "Pitch must be a number of degrees a float can hold."},
        {PF::Roll, "1x5", "Roll must be a number (such as 12.5 or -0.75), not \"1x5\"."},
    };
    for (const auto& c : fields) {
        SCOPED_TRACE(c.text);
        const Result<float> read = ReadPlacementValue(c.field, c.text);
        // An empty reason marks a text that must be read.
        EXPECT_EQ(read.Succeeded(), *c.reason == '\0');
        if (!read) {
            EXPECT_EQ(read.HowItEnded().Told().detail, c.reason);
        }
    }
    using PP = PlacementProperty;
    // Game types take four numbers 0 to 14, flag types 0 to 8, team -32768 to 32767, spawn time
    // and rounds 0 to 32767, MP spawn flags 0 to 65535, and an item collection a hexadecimal tag
    // id, with a 0x prefix allowed.
    const struct {
        PP property;
        const char* text;
        const char* reason;
    } properties[] = {
        {PP::GameTypes, "2, 12, 14, 0", ""},
        {PP::GameTypes, "1,2",
         "Game types takes four game types from 0 to 14 joined by commas (such as 2, 12, 0, 0), "
         "not \"1,2\"."},
        {PP::GameTypes, "ctf", "Game types takes four game types"},
        {PP::GameTypes, "15, 0, 0, 0", "There is no game type 15: game types are 0 to 14."},
        {PP::GameTypes, "1, 99, 0, 0", "There is no game type 99: game types are 0 to 14."},
        {PP::GameTypes, "-1, 0, 0, 0", "There is no game type -1"},
        {PP::FlagType, "9", "There is no flag type 9: flag types are 0 to 8."},
        {PP::Team, "abc", "Team takes a whole number from -32768 to 32767, not \"abc\"."},
        {PP::Team, "40000", "Team must be from -32768 to 32767."},
        {PP::SpawnTime, "1x5", "Spawn time takes a whole number from 0 to 32767, not \"1x5\"."},
        {PP::SpawnTime, "-1", "Spawn time must be from 0 to 32767."},
        {PP::RoundsLoaded, "-4", "Rounds loaded must be from 0 to 32767."},
        {PP::RoundsReserved, "nan", "Rounds reserved takes a whole number from 0 to 32767"},
        {PP::RoundsReserved, "99999999999999999999", "Rounds reserved takes a whole number"},
        {PP::MpSpawnFlags, "65536", "MP spawn flags must be from 0 to 65535."},
        {PP::ItemCollection, "xyz", "Item collection takes a tag id in hexadecimal"},
        {PP::ItemCollection, "0xE1F20003", ""},
    };
    for (const auto& c : properties) {
        SCOPED_TRACE(c.text);
        const Result<PropertyValue> read = ReadPropertyValue(c.property, c.text);
        EXPECT_EQ(read.Succeeded(), *c.reason == '\0');
        if (!read) {
            // rfind at 0 checks only for a prefix, so the shorter reasons match the start of the
            // full message.
            EXPECT_EQ(read.HowItEnded().Told().detail.rfind(c.reason, 0), 0u)
                << read.HowItEnded().Told().detail;
        }
    }
}

// One list of names for the flag types and game types, as the format's documentation gives them;
// a number outside it reads as unknown.
TEST(PlacementEdit, FlagAndGameTypesHaveOneListOfNames) {
    // Nine flag types (0 to 8) and fifteen game types (0 to 14); Team has no named list.
    EXPECT_EQ(NamedValuesOf(PlacementProperty::FlagType).size(), 9u);
    EXPECT_EQ(NamedValuesOf(PlacementProperty::GameTypes).size(), 15u);
    EXPECT_TRUE(NamedValuesOf(PlacementProperty::Team).empty());
    EXPECT_EQ(FlagTypeName(3), "race track");
    EXPECT_EQ(FlagTypeName(4), "race vehicle");
    EXPECT_EQ(FlagTypeName(9), "unknown (9)");
    EXPECT_EQ(GameTypeName(13), "all except capture the flag");
    EXPECT_EQ(GameTypeName(15), "unknown (15)");
}

// Bipeds are added first yet listed last: rows follow the program's class order, not the order the
// placements were added.
TEST(PlacementEdit, EveryPlacementIsListedInClassOrderOrByClass) {
    ObjectMap m;
    m.scenario.objects[OC::Bipeds] = {At(-1, 0, 0, 0)};
    m.scenario.objects[OC::Vehicles] = {At(-1, 0, 0, 0), At(-1, 1, 1, 1)};
    m.scenario.objects[OC::MpFlags] = {At(-1, 2, 2, 2)};
    m.Open();
    const std::vector<PlacementRef> all = ListPlacements(m.Scenario());
    const std::vector<PlacementRef> expected = {
        {OC::Vehicles, 0}, {OC::Vehicles, 1}, {OC::MpFlags, 0}, {OC::Bipeds, 0}};
    EXPECT_EQ(all, expected);
    EXPECT_EQ(ListPlacements(m.Scenario(), OC::Vehicles),
              (std::vector<PlacementRef>{{OC::Vehicles, 0}, {OC::Vehicles, 1}}));
    EXPECT_TRUE(ListPlacements(m.Scenario(), OC::Scenery).empty());
    // After Close, the list is empty rather than failing.
    m.context.session.Close();
    EXPECT_TRUE(ListPlacements(m.Scenario()).empty());
}

// What the Edit page's Object Properties say of an object: class, type, model, palette index.
TEST(ObjectProperties, ClassTypeModelAndPaletteIndex) {
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::BuildSampleLevel(writer);
    writer.Write(dir.File("sample.map"));
    // The sample level's bitmaps file is written beside the map it is opened with.
    writer.WriteBitmapsFile(dir.File("bitmaps.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("sample.map")));
    const CScenario& scenario = context.session.Map().Scenario();
    const struct {
        PlacementRef object;
        // An empty text means no such object: the sample has no third scenery, and None names no
        // class.
        const char* text;
    } cases[] = {
        {{OC::Vehicles, 0},
         "Class: Vehicles\nIndex: 0\nType: vehicles\\sample\\jeep\nModel: vehicles\\sample\\jeep\n"
         "Palette index: 0"},
        {{OC::Equipment, 0},
         "Class: Equipment\nIndex: 0\nType: powerups\\sample\\health\nModel: none\nPalette index: "
         "0"},
        {{OC::MpFlags, 1},
         "Class: MP Flags\nIndex: 1\nType: hill marker\nModel: none\nPalette index: none"},
        {{OC::MpEquipment, 0},
         "Class: MP Equipment\nIndex: 0\nType: weapons\\sample\\rifle\nModel: "
         "weapons\\sample\\rifle\n"
         "Palette index: none"},
        {{OC::Scenery, 2}, ""},
        {{OC::None, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectPropertiesText(scenario, c.object), c.text) << ObjectName(c.object);
}

} // namespace
} // namespace vexlan
