// Adding, copying, deleting placements and setting their properties: Save writes them where they
// fit and moves a block that must grow to the end of the tag data, and nothing else in the file
// changes; undo and redo give back the very records; a drag keeps an object on the ground.
#include <gtest/gtest.h>

#include <cmath>

#include "bsp/BspRay.h"
#include "common/Bytes.h"
#include "input/AddChoices.h"
#include "input/PlacementDrag.h"
#include "session/ImportPlan.h"
#include "session/RecordEdits.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using OC = ObjectClass;
using PP = PlacementProperty;
using mapwriter::PlacementDesc;
using test::CTempDir;
using test::CTestContext;
using Bytes = std::vector<uint8_t>;

constexpr int kPc = 7, kCe = 609, kXbox = 5;

PlacementDesc At(float x, float y, float z, float yaw = 0) {
    PlacementDesc p;
    p.x = x, p.y = y, p.z = z, p.yaw = yaw;
    return p;
}

// The tags a map's placements are of, by class: two of each object class (the palette names the
// first) and two item collections.
struct WrittenTags {
    std::array<TagId, kObjectClassCount> first{};
    std::array<TagId, kObjectClassCount> second{};
};

// A map with two placements of every class over a level whose ground is the plane
// z = slope * x, as the map writer lays maps out (tag data last).
struct EditableMap {
    explicit EditableMap(int version, float slope = 0.0f, uint32_t declaredBspSize = 0)
        : path(dir.File("m.map")) {
        mapwriter::CMapWriter writer(version);
        const struct {
            OC objectClass;
            const char* code;
        } objects[] = {{OC::Vehicles, "vehi"},  {OC::Scenery, "scen"},   {OC::Weapons, "weap"},
                       {OC::Equipment, "eqip"}, {OC::SpDevices, "mach"}, {OC::Bipeds, "bipd"}};
        mapwriter::ScenarioDesc scenario;
        for (const auto& object : objects) {
            const std::string name = std::string("objects\\") + object.code;
            tags.first[IndexOf(object.objectClass)] =
                mapwriter::AddObject(writer, object.code, name + "_a", 0);
            tags.second[IndexOf(object.objectClass)] =
                mapwriter::AddObject(writer, object.code, name + "_b", 0);
            scenario.palettes[object.objectClass] = {tags.first[IndexOf(object.objectClass)]};
        }
        const TagId weapon = tags.first[IndexOf(OC::Weapons)];
        tags.first[IndexOf(OC::MpEquipment)] =
            mapwriter::AddItemCollection(writer, "items\\rifles", {weapon});
        tags.second[IndexOf(OC::MpEquipment)] =
            mapwriter::AddItemCollection(writer, "items\\more rifles", {weapon});
        for (OC objectClass : kPlacedClasses) {
            PlacementDesc a = At(1, 2, 3, 0.5f), b = At(-4, 5, 6, -0.25f);
            a.type = b.type = 0;
            a.flagType = 2, b.flagType = 8;
            a.flagNumber = 1, b.flagNumber = 3;
            a.item = b.item = tags.first[IndexOf(OC::MpEquipment)];
            scenario.objects[objectClass] = {a, b};
        }
        mapwriter::BspDesc bsp;
        mapwriter::BspMaterialDesc ground = test::QuadMaterial(0, -50, -50, 50, 50, 0);
        for (mapwriter::VertexDesc& v : ground.vertices)
            v.z = slope * v.x;
        bsp.lightmaps = {{ground}};
        bsp.declaredSize = declaredBspSize;
        scenario.bsps = {bsp};
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        EXPECT_TRUE(writer.Write(path));
        original = test::ReadFileBytes(path);
        indexOffset = writer.IndexOffset();
        Open();
    }
    void Open() { EXPECT_TRUE(context.session.Open(path)); }
    CDocument& Document() { return context.session.Document(); }
    const CScenario& Scenario() { return context.session.Map().Scenario(); }
    std::vector<Bytes> Records(OC objectClass) {
        std::vector<Bytes> records;
        for (int i = 0; i < Scenario().GetObjectCount(objectClass); ++i)
            records.push_back(Scenario().GetRecord(objectClass, i));
        return records;
    }

    CTempDir dir;
    CTestContext context;
    std::string path;
    WrittenTags tags;
    Bytes original;
    uint32_t indexOffset = 0;
};

// Every byte of `after` outside `allowed` (start, length) is the byte of `before`, and nothing
// past `before`'s end is outside them either.
void ExpectOnlyChanged(const Bytes& before, const Bytes& after,
                       const std::vector<std::pair<uint64_t, uint64_t>>& allowed) {
    auto inside = [&](uint64_t at) {
        for (const auto& [start, length] : allowed) {
            if (at >= start && at < start + length)
                return true;
        }
        return false;
    };
    size_t differing = 0;
    for (uint64_t at = 0; at < std::max(before.size(), after.size()); ++at) {
        const bool same = at < before.size() && at < after.size() && before[at] == after[at];
        if (!same && !inside(at) && differing++ < 5)
            ADD_FAILURE() << "byte 0x" << std::hex << at << " changed outside what was written";
    }
}

enum class Op { Add, Duplicate, Delete };
const char* NameOf(Op op) {
    return op == Op::Add ? "add" : op == Op::Duplicate ? "duplicate" : "delete";
}

EditResult<CEdit> MakeEdit(EditableMap& m, OC objectClass, Op op) {
    switch (op) {
    case Op::Add: {
        PlacementKind kind;
        kind.paletteEntry = CScenario::HasPalette(objectClass) ? 0 : -1;
        kind.tag = m.tags.second[IndexOf(OC::MpEquipment)];
        kind.number = 5;
        return AnyEdit(AddPlacement(m.Scenario(), objectClass, kind, {7, 8, 9, 1.0f}));
    }
    case Op::Duplicate:
        return AnyEdit(DuplicatePlacement(m.Scenario(), {objectClass, 0}, {1, 0, 0}));
    case Op::Delete:
        return AnyEdit(DeletePlacement(m.Scenario(), {objectClass, 0}));
    }
    return Outcome::Quiet(OutcomeKind::RefusedValue);
}

// Save a Copy carries added placements as Save does: the copy grows as the document's file then
// grows, byte for byte, while the document's file stays as it was until it is saved; twice over,
// so that a block that moved once moves again from where the file has it now.
TEST(RecordEdits, CopiesOfAMapGrowAsItsSavesDo) {
    EditableMap m(kPc);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const Bytes saved = test::ReadFileBytes(m.path);
        ASSERT_TRUE(m.Document().Apply(MakeEdit(m, OC::Scenery, Op::Add)));
        const std::string copy = m.dir.File("copy" + std::to_string(round) + ".map");
        ASSERT_TRUE(m.context.session.SaveCopy({copy}));
        EXPECT_EQ(test::ReadFileBytes(m.path), saved);
        ASSERT_TRUE(m.Document().Save());
        const Bytes grown = test::ReadFileBytes(m.path);
        EXPECT_GT(grown.size(), saved.size());
        EXPECT_EQ(test::ReadFileBytes(copy), grown);
    }
    CTestContext copy;
    ASSERT_TRUE(copy.session.Open(m.dir.File("copy2.map")));
    EXPECT_EQ(copy.session.Map().Scenario().GetObjectCount(OC::Scenery), 4);
}

// A compressed map that grows: its working copy (which ends with 2048 zeros past what its header
// counts) grows over those zeros, and the compressed map written from it holds the added
// placement with the header's true lengths.
TEST(RecordEdits, ACompressedMapGrowsToo) {
    EditableMap m(kPc);
    const std::string packed = m.dir.File("packed.map");
    ASSERT_TRUE(m.context.session.Compress(packed));
    m.context.session.Close();
    CTestContext editor(m.dir.Path().string());
    ASSERT_TRUE(editor.session.OpenCompressed(packed));
    const Outcome copied = editor.session.Document().Apply(
        DuplicatePlacement(editor.session.Map().Scenario(), {OC::Scenery, 0}, {1, 0, 0}));
    ASSERT_TRUE(copied) << copied.Told().detail;
    ASSERT_TRUE(editor.session.Save());
    editor.session.Close();
    CTestContext reader(m.dir.Path().string());
    ASSERT_TRUE(reader.session.OpenCompressed(packed));
    EXPECT_EQ(reader.session.Map().Scenario().GetObjectCount(OC::Scenery), 3);
    const CMapFile& file = reader.session.Map().File();
    EXPECT_EQ(file.TagDataEnd(), file.DecompressedLength());
    EXPECT_TRUE(file.TagDataEndsFile());
}

// Every class, added to, copied and deleted from, on PC, Custom Edition and Xbox maps: the map
// opened again holds exactly the records expected, the header's file length and tag data size
// tell the truth, and no byte outside the written records, the moved block, its reference and
// the two header fields changed. Xbox maps do not grow: the add is refused and nothing changes.
TEST(RecordEdits, AddDuplicateAndDeleteOfEveryClassSaveExactlyThat) {
    for (int version : {kPc, kCe, kXbox})
        for (OC objectClass : kPlacedClasses)
            for (Op op : {Op::Add, Op::Duplicate, Op::Delete}) {
                SCOPED_TRACE(std::string(LabelOf(objectClass)) + " " + NameOf(op) + " v" +
                             std::to_string(version));
                EditableMap m(version);
                const std::vector<Bytes> before = m.Records(objectClass);
                ASSERT_EQ(before.size(), 2u);
                const uint32_t blockAt = m.Scenario().GetBlockOffset(objectClass);
                const uint64_t refAt = m.Scenario().GetHeaderOffset() +
                                       mapwriter::ScenarioBlockOf(objectClass).instances;
                const uint32_t size = CScenario::RecordSize(objectClass);
                const Outcome applied = m.Document().Apply(MakeEdit(m, objectClass, op));
                const bool grows = op != Op::Delete;
                if (version == kXbox && grows) {
                    EXPECT_FALSE(applied);
                    EXPECT_NE(applied.Told().detail.find("Xbox"), std::string::npos);
                    ASSERT_TRUE(m.Document().Save());
                    EXPECT_EQ(test::ReadFileBytes(m.path), m.original);
                    continue;
                }
                ASSERT_TRUE(applied) << applied.Told().detail;
                std::vector<Bytes> expected = before;
                if (op == Op::Delete) {
                    expected.erase(expected.begin());
                } else {
                    expected.push_back(m.Scenario().GetRecord(objectClass, 2));
                    EXPECT_EQ(m.Document().SelectedPlacement(), (PlacementRef{objectClass, 2}));
                }
                ASSERT_TRUE(m.Document().Save());
                m.context.session.Close();
                const Bytes after = test::ReadFileBytes(m.path);
                m.Open();
                EXPECT_EQ(m.Records(objectClass), expected);
                for (OC other : kPlacedClasses) {
                    if (other != objectClass) {
                        EXPECT_EQ(m.Records(other).size(), 2u);
                    }
                }
                if (grows) {
                    EXPECT_EQ(after.size(), m.original.size() + 3 * size);
                    EXPECT_EQ(m.Scenario().GetBlockOffset(objectClass), m.original.size());
                    ExpectOnlyChanged(m.original, after,
                                      {{0x08, 4},
                                       {0x14, 4},
                                       {0x64, 4},
                                       {refAt, 8},
                                       {m.original.size(), 3 * size}});
                } else {
                    // The record that moved down, and the slot it left, marked as room.
                    EXPECT_EQ(after.size(), m.original.size());
                    // The header checksum (+0x64) follows every save of a map that carries one.
                    ExpectOnlyChanged(m.original, after,
                                      {{0x64, 4}, {refAt, 4}, {blockAt, 2 * size}});
                }
                EXPECT_EQ(LoadAt<uint32_t>(after.data(), 0x08), after.size());
                EXPECT_EQ(LoadAt<uint32_t>(after.data(), 0x14), after.size() - m.indexOffset);
            }
}

// What an added or copied placement holds: where it was put, its type, no name.
TEST(RecordEdits, NewPlacementsHoldWhatTheyWereMadeOf) {
    EditableMap m(kPc);
    PlacementKind flag;
    flag.number = 7;
    ASSERT_TRUE(m.Document().Apply(AddPlacement(m.Scenario(), OC::MpFlags, flag, {1, 2, 3, 0.5f})));
    EXPECT_EQ(m.Scenario().GetProperty(OC::MpFlags, 2, PP::FlagType)[0], 7);
    EXPECT_EQ(m.Scenario().GetPlacement(OC::MpFlags, 2), (ObjectPlacement{1, 2, 3, 0.5f}));

    PlacementKind collection;
    collection.tag = m.tags.second[IndexOf(OC::MpEquipment)];
    ASSERT_TRUE(m.Document().Apply(AddPlacement(m.Scenario(), OC::MpEquipment, collection, {})));
    EXPECT_EQ(m.Scenario().GetProperty(OC::MpEquipment, 2, PP::ItemCollection)[0], collection.tag);

    // A named vehicle's copy is nameless, one unit beside it, and otherwise the same record.
    Bytes named = m.Scenario().GetRecord(OC::Vehicles, 0);
    StoreAt<int16_t>(named.data(), 2, 4);
    ASSERT_TRUE(m.Document().Apply(DeletePlacement(m.Scenario(), {OC::Vehicles, 0})));
    ASSERT_TRUE(m.Document().Undo());
    ASSERT_TRUE(m.Document().Apply(DuplicatePlacement(m.Scenario(), {OC::Vehicles, 0}, {1, 0, 0})));
    Bytes copy = m.Scenario().GetRecord(OC::Vehicles, 2);
    EXPECT_EQ(LoadAt<int16_t>(copy.data(), 2), -1);
    EXPECT_EQ(LoadAt<float>(copy.data(), 8), 2.0f);
    Bytes source = m.Scenario().GetRecord(OC::Vehicles, 0);
    StoreAt<int16_t>(source.data(), 2, -1);
    StoreAt<float>(source.data(), 8, 2.0f);
    EXPECT_EQ(copy, source);

    // A tag the palette has no entry for gets one, saved with the placement.
    PlacementKind other;
    other.tag = m.tags.second[IndexOf(OC::Scenery)];
    ASSERT_TRUE(m.Document().Apply(AddPlacement(m.Scenario(), OC::Scenery, other, {})));
    EXPECT_EQ(m.Scenario().GetType(OC::Scenery, 2), 1);
    // Undone, the entry goes with the placement; done again, both come back.
    ASSERT_TRUE(m.Document().Undo());
    EXPECT_EQ(m.Scenario().GetPaletteCount(OC::Scenery), 1);
    EXPECT_EQ(m.Scenario().GetObjectCount(OC::Scenery), 2);
    ASSERT_TRUE(m.Document().Redo());
    EXPECT_EQ(m.Scenario().GetPaletteCount(OC::Scenery), 2);
    ASSERT_TRUE(m.Document().Save());
    m.context.session.Close();
    m.Open();
    EXPECT_EQ(m.Scenario().GetPaletteCount(OC::Scenery), 2);
    EXPECT_EQ(m.Scenario().GetTypeTag(OC::Scenery, 2), other.tag);
    EXPECT_EQ(m.Scenario().GetObjectCount(OC::MpFlags), 3);
}

// Types that are not in the map, and classes without placements, are refused with the reason.
TEST(RecordEdits, AddsOfWhatTheMapDoesNotHaveAreRefused) {
    EditableMap m(kPc);
    const struct {
        OC objectClass;
        PlacementKind kind;
        ObjectPlacement where;
        const char* message;
    } cases[] = {
        {OC::Vehicles, {5, 0, 0}, {}, "palette of Vehicles has no entry 5"},
        {OC::Vehicles, {-1, 0x12345678, 0}, {}, "no vehi tag 0x12345678"},
        {OC::Vehicles, {-1, m.tags.first[IndexOf(OC::Scenery)], 0}, {}, "no vehi tag"},
        {OC::MpEquipment, {-1, m.tags.first[IndexOf(OC::Weapons)], 0}, {}, "no item collection"},
        {OC::MpFlags, {-1, 0, 9}, {}, "no flag type 9"},
        {OC::PlayerSpawns, {}, {0, 0, 0, 0, 0.5f, 0}, "keep no pitch or roll"},
        {OC::Scenery, {0, 0, 0}, {std::nanf(""), 0, 0}, "X must be a number"},
        {OC::Scenery, {0, 0, 0}, {0, 1e30f, 0}, "Y must be from -5000 to 5000"},
        {OC::Scenery, {0, 0, 0}, {0, 0, 0, INFINITY}, "Yaw must be a number"},
        {OC::BspMeshInfo, {}, {}, "not a class of placements"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome refused =
            m.Document().Apply(AddPlacement(m.Scenario(), c.objectClass, c.kind, c.where));
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.Kind(), OutcomeKind::RefusedValue);
        EXPECT_NE(refused.Told().detail.find(c.message), std::string::npos)
            << refused.Told().detail;
    }
    EXPECT_FALSE(m.Document().History().CanUndo());
    EXPECT_FALSE(m.Document().IsModified());
}

// A block cannot grow past the tag space (tag data and the largest BSP within 23 MiB), nor when
// the tag data does not end the file: the add is refused at once, and a save of a grown block
// refuses and writes nothing.
TEST(RecordEdits, AGrowThatDoesNotFitIsRefusedAndChangesNothing) {
    {
        EditableMap roomy(kPc);
        const uint32_t tagData = LoadAt<uint32_t>(roomy.original.data(), 0x14);
        // Exactly room for one more vehicle block of three records.
        EditableMap m(kPc, 0.0f, kTagSpace - tagData - 3 * 120);
        ASSERT_TRUE(m.Document().Apply(DuplicatePlacement(m.Scenario(), {OC::Vehicles, 0}, {})));
        const Outcome refused =
            m.Document().Apply(DuplicatePlacement(m.Scenario(), {OC::Scenery, 0}, {}));
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.Told().detail.find("23 MiB"), std::string::npos);
        ASSERT_TRUE(m.Document().Save());
        EXPECT_EQ(test::ReadFileBytes(m.path).size(), m.original.size() + 3 * 120);
    }
    {
        EditableMap m(kPc);
        Bytes longer = m.original;
        longer.insert(longer.end(), 16, 0xAB); // something other than zeros follows the tag data
        m.context.session.Close();
        test::WriteFileBytes(m.path, longer);
        m.Open();
        const Outcome refused =
            m.Document().Apply(DuplicatePlacement(m.Scenario(), {OC::Vehicles, 0}, {}));
        EXPECT_FALSE(refused);
        EXPECT_NE(refused.Told().detail.find("does not end the file"), std::string::npos);
        // Deleting still works in place.
        ASSERT_TRUE(m.Document().Apply(DeletePlacement(m.Scenario(), {OC::Vehicles, 0})));
        ASSERT_TRUE(m.Document().Save());
        EXPECT_EQ(test::ReadFileBytes(m.path).size(), longer.size());
    }
}

// Undo takes an add or a delete back to the very bytes, and redo does it again; the selection
// follows the objects, not the indices.
TEST(RecordEdits, UndoAndRedoRestoreTheExactRecords) {
    EditableMap m(kPc);
    for (OC objectClass : kPlacedClasses) {
        SCOPED_TRACE(LabelOf(objectClass));
        const std::vector<Bytes> original = m.Records(objectClass);
        ASSERT_TRUE(m.Document().Apply(MakeEdit(m, objectClass, Op::Add)));
        const std::vector<Bytes> added = m.Records(objectClass);
        ASSERT_TRUE(m.Document().Undo());
        EXPECT_EQ(m.Records(objectClass), original);
        EXPECT_FALSE(m.Document().SelectedPlacement());
        ASSERT_TRUE(m.Document().Redo());
        EXPECT_EQ(m.Records(objectClass), added);

        m.Document().SetEditMode(objectClass);
        m.Document().Select(1);
        ASSERT_TRUE(m.Document().Apply(DeletePlacement(m.Scenario(), {objectClass, 0})));
        EXPECT_EQ(m.Document().SelectedIndex(), 0); // the same object, one index lower
        ASSERT_TRUE(m.Document().Undo());
        EXPECT_EQ(m.Records(objectClass), added);
        EXPECT_EQ(m.Document().SelectedPlacement(), (PlacementRef{objectClass, 0}));
        ASSERT_TRUE(m.Document().Redo());
        ASSERT_TRUE(m.Document().Undo());
        ASSERT_TRUE(m.Document().Undo());
        EXPECT_EQ(m.Records(objectClass), original);
        EXPECT_FALSE(m.Document().History().CanUndo());
    }
    EXPECT_FALSE(m.Document().IsModified());
}

// Each property is typed into the record's own field, saved, and read back; values the record
// cannot hold are refused.
TEST(RecordEdits, PropertiesAreSetSavedAndRefusedWhenTheRecordCannotHoldThem) {
    EditableMap m(kCe);
    const TagId second = m.tags.second[IndexOf(OC::MpEquipment)];
    const struct {
        PlacementRef object;
        PlacementProperty property;
        PropertyValue value;
        uint32_t offset; // of the first 16-bit value, or of the tag reference
    } cases[] = {
        {{OC::Vehicles, 1}, PP::Type, {-1}, 0x00},
        {{OC::Vehicles, 1}, PP::MpTeam, {3}, 0x58},
        {{OC::Vehicles, 1}, PP::MpSpawnFlags, {0x8001}, 0x5A},
        {{OC::Weapons, 0}, PP::RoundsLoaded, {60}, 0x4A},
        {{OC::Weapons, 0}, PP::RoundsReserved, {240}, 0x48},
        {{OC::PlayerSpawns, 1}, PP::Team, {1}, 0x10},
        {{OC::PlayerSpawns, 1}, PP::GameTypes, {1, 2, 12, 0}, 0x14},
        {{OC::MpFlags, 0}, PP::FlagType, {6}, 0x10},
        {{OC::MpFlags, 0}, PP::Usage, {4}, 0x12},
        {{OC::MpEquipment, 1}, PP::GameTypes, {2, 3, 4, 5}, 0x04},
        {{OC::MpEquipment, 1}, PP::Team, {7}, 0x0C},
        {{OC::MpEquipment, 1}, PP::SpawnTime, {30}, 0x0E},
        {{OC::MpEquipment, 1}, PP::ItemCollection, {second}, 0x50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(InfoOf(c.property).name);
        ASSERT_TRUE(m.Document().Apply(SetPropertyOf(m.Scenario(), c.object, c.property, c.value)));
    }
    ASSERT_TRUE(m.Document().Save());
    m.context.session.Close();
    const Bytes after = test::ReadFileBytes(m.path);
    m.Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(InfoOf(c.property).name);
        EXPECT_EQ(m.Scenario().GetProperty(c.object.objectClass, c.object.index, c.property),
                  c.value);
        const uint64_t at = m.Scenario().GetBlockOffset(c.object.objectClass) +
                            uint64_t{CScenario::RecordSize(c.object.objectClass)} *
                                static_cast<uint64_t>(c.object.index) +
                            c.offset;
        if (c.property == PP::ItemCollection)
            EXPECT_EQ(LoadAt<uint32_t>(after.data(), at + 0x0C), second);
        else
            EXPECT_EQ(LoadAt<uint16_t>(after.data(), at), static_cast<uint16_t>(c.value[0]));
    }

    const struct {
        PlacementRef object;
        PlacementProperty property;
        PropertyValue value;
        const char* message;
    } refused[] = {
        {{OC::Vehicles, 0}, PP::Type, {1}, "has 1 entries"},
        {{OC::Vehicles, 0}, PP::Team, {1}, "have no team"},
        {{OC::MpFlags, 0}, PP::FlagType, {9}, "flag types are 0 to 8"},
        {{OC::Weapons, 0}, PP::RoundsLoaded, {40000}, "from 0 to 32767"},
        {{OC::Weapons, 0}, PP::RoundsReserved, {-4}, "from 0 to 32767"},
        {{OC::MpEquipment, 0}, PP::SpawnTime, {-1}, "from 0 to 32767"},
        {{OC::PlayerSpawns, 0}, PP::GameTypes, {1, 2, -1, 0}, "game types are 0 to 14"},
        {{OC::PlayerSpawns, 0}, PP::GameTypes, {15, 0, 0, 0}, "no game type 15"},
        {{OC::MpEquipment, 0},
         PP::ItemCollection,
         {m.tags.first[IndexOf(OC::Weapons)]},
         "no item collection"},
        {{OC::Scenery, 9}, PP::Type, {0}, "no Scenery 9"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        const Outcome outcome =
            m.Document().Apply(SetPropertyOf(m.Scenario(), c.object, c.property, c.value));
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.Told().detail.find(c.message), std::string::npos)
            << outcome.Told().detail;
    }
}

// A drag slides the selected object over a sloped ground, keeping its height above it; the whole
// drag is one step. Shift turns it, lifting raises it, and a drop puts it on the ground.
TEST(PlacementDrag, ASlideKeepsTheObjectOnTheSlopedSurface) {
    constexpr float kSlope = 0.5f;
    EditableMap m(kPc, kSlope);
    CDocument& document = m.Document();
    // Vehicle 0 stands at (1, 2, 3): 2.5 above the ground at x = 1.
    document.SetEditMode(OC::Vehicles);
    document.Select(0);
    auto down = [](float x, float y) { return ViewRay{{x, y, 100}, {0, 0, -1}}; };
    CPlacementDrag drag(document, document);
    ASSERT_TRUE(drag.Begin(DragKind::Slide, down(1.2f, 2.0f), 0, 0));
    for (float x : {4.0f, 10.0f, -20.0f}) {
        drag.Move(down(x + 0.2f, 7), 5, 5, 0.1f);
        const ObjectPlacement p = m.Scenario().GetPlacement(OC::Vehicles, 0);
        EXPECT_FLOAT_EQ(p.x, x);
        EXPECT_FLOAT_EQ(p.y, 7);
        EXPECT_NEAR(p.z, kSlope * x + 2.5f, 1e-4f);
        const auto ground = GroundBelow(*m.context.session.Map().Bsps().GetBsp(0), {p.x, p.y, p.z});
        ASSERT_TRUE(ground);
        EXPECT_NEAR(p.z - ground->z, 2.5f, 1e-4f);
    }
    drag.End();
    EXPECT_EQ(document.History().UndoLabel(), "Move Vehicle 0");
    ASSERT_TRUE(document.Undo());
    EXPECT_EQ(m.Scenario().GetPlacement(OC::Vehicles, 0), (ObjectPlacement{1, 2, 3, 0.5f}));
    EXPECT_FALSE(document.History().CanUndo());

    ASSERT_TRUE(drag.Begin(DragKind::Turn, down(0, 0), 100, 100));
    drag.Move(down(0, 0), 50, 100, 0.1f);
    EXPECT_FLOAT_EQ(m.Scenario().GetPlacement(OC::Vehicles, 0).yaw, 0.5f + 0.5f);
    drag.End();
    ASSERT_TRUE(drag.Begin(DragKind::Lift, down(0, 0), 100, 100));
    drag.Move(down(0, 0), 100, 80, 0.1f);
    EXPECT_FLOAT_EQ(m.Scenario().GetPlacement(OC::Vehicles, 0).z, 5.0f);
    drag.End();
    ASSERT_TRUE(document.Apply(DropToGround(document)));
    EXPECT_NEAR(m.Scenario().GetPlacement(OC::Vehicles, 0).z, kSlope * 1.0f, 1e-4f);
    EXPECT_EQ(document.History().UndoLabel(), "Move Vehicle 0");
    ASSERT_TRUE(document.Undo());
    ASSERT_TRUE(document.Undo());
    ASSERT_TRUE(document.Undo());
    EXPECT_FALSE(document.History().CanUndo());

    document.Select(-1);
    EXPECT_FALSE(drag.Begin(DragKind::Slide, down(0, 0), 0, 0));
}

// A new placement goes where the camera looks, onto the ground, facing the camera; Edit >
// Add... offers the palette by path and the map's other tags of the class.
TEST(PlacementDrag, NewPlacementsGoWhereTheCameraLooks) {
    EditableMap m(kPc, 0.5f);
    const ObjectPlacement p = PlacementInView(m.context.session.Map(), 0, {10, 0, 20}, {0, 0, -1});
    EXPECT_NEAR(p.x, 10, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    const ObjectPlacement slanted =
        PlacementInView(m.context.session.Map(), 0, {0, 0, 10}, {1, 0, -1});
    EXPECT_NEAR(slanted.z, 0.5f * slanted.x, 1e-3f);
    EXPECT_NEAR(slanted.yaw, 3.14159265f, 1e-4f); // back towards the camera
    const std::vector<AddChoice> vehicles = AddChoicesFor(m.context.session.Map(), OC::Vehicles);
    ASSERT_EQ(vehicles.size(), 2u);
    EXPECT_EQ(vehicles[0].text, "objects\\vehi_a");
    EXPECT_EQ(vehicles[0].kind.paletteEntry, 0);
    EXPECT_EQ(vehicles[1].text, "objects\\vehi_b (new to the palette)");
    EXPECT_EQ(AddChoicesFor(m.context.session.Map(), OC::MpFlags).size(), 9u);
    EXPECT_EQ(AddChoicesFor(m.context.session.Map(), OC::MpEquipment).size(), 2u);
}

// A map that cannot grow (Xbox) takes a new placement in the room a delete left, in this session
// and in any later one: delete, save, open again, then add, duplicate or import a copy; the map
// keeps its length and reads back with exactly those records. A second new one has no room.
TEST(RecordEdits, AFreedSlotTakesTheNextPlacementOfAMapThatCannotGrow) {
    for (OC objectClass : {OC::Scenery, OC::MpFlags, OC::MpEquipment})
        for (Op op : {Op::Add, Op::Duplicate}) {
            SCOPED_TRACE(std::string(LabelOf(objectClass)) + " " + NameOf(op));
            EditableMap m(kXbox);
            ASSERT_TRUE(m.Document().Apply(DeletePlacement(m.Scenario(), {objectClass, 0})));
            ASSERT_TRUE(m.Document().Save());
            m.context.session.Close();
            m.Open();
            ASSERT_TRUE(m.Document().Apply(MakeEdit(m, objectClass, op)));
            const std::vector<Bytes> expected = m.Records(objectClass);
            ASSERT_EQ(expected.size(), 2u);
            const Outcome full = m.Document().Apply(MakeEdit(m, objectClass, op));
            EXPECT_EQ(full.Kind(), OutcomeKind::NoRoom) << full.Told().detail;
            ASSERT_TRUE(m.Document().Save());
            m.context.session.Close();
            EXPECT_EQ(test::ReadFileBytes(m.path).size(), m.original.size());
            m.Open();
            EXPECT_EQ(m.Records(objectClass), expected);
        }
}

// An import that deletes the missing and adds a copy is one step that fits an Xbox map: the
// delete makes the room first, whatever the copy's source index was.
TEST(RecordEdits, AnImportsDeleteMakesRoomForItsCopy) {
    EditableMap m(kXbox);
    ImportPlan plan;
    plan.file = "level.glb";
    plan.missing = {{OC::Scenery, 0}};
    plan.copies = {{{OC::Scenery, 1}, ObjectPlacement{20, 21, 22}, "copy"}};
    const Bytes source = m.Scenario().GetRecord(OC::Scenery, 1);
    ASSERT_TRUE(m.Document().Apply(ImportEdit(m.context.session.Map(), plan, true)));
    ASSERT_EQ(m.Scenario().GetObjectCount(OC::Scenery), 2);
    EXPECT_EQ(m.Scenario().GetRecord(OC::Scenery, 0), source);
    EXPECT_EQ(m.Scenario().GetPlacement(OC::Scenery, 1).x, 20.0f);
    ASSERT_TRUE(m.Document().Save());
    m.context.session.Close();
    m.Open();
    EXPECT_EQ(m.Scenario().GetPlacement(OC::Scenery, 1).x, 20.0f);
}

} // namespace
} // namespace vexlan
