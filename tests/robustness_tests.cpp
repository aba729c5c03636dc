// The worst inputs the fuzzing found shapes of: an index that fills the file with random entries,
// and tags that all read the same metadata over and over. They open, stay bounded, and end.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/Bytes.h"
#include "common/Colours.h"
#include "mapwriter/Content.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

// Four mebibytes; both random maps are this long, and PcHeader stores it at offset 8 as the file's
// size.
constexpr uint32_t kSize = 4u << 20;
// Every address written below is a file offset plus this value, so an address of region + kMagic
// points at offset region.
constexpr uint32_t kMagic = 0x40440000 - 0x800;

// Takes the bytes by value and returns them with the header fields set on top, so random bytes
// stay everywhere else; entries are 32 bytes each and begin 40 bytes past offset 0x800.
std::vector<uint8_t> PcHeader(std::vector<uint8_t> data, int32_t count) {
    std::memcpy(data.data(), "daeh", 4); // the literals of every map header
    std::memcpy(data.data() + 0x7FC, "toof", 4);
    StoreAt<int32_t>(data.data(), 4, 7);
    StoreAt<uint32_t>(data.data(), 8, kSize);
    StoreAt<uint32_t>(data.data(), 0x10, 0x800);
    // Points at the first entry, at file offset 0x800 + 40.
    StoreAt<uint32_t>(data.data(), 0x800, 0x800 + 40 + kMagic);
    StoreAt<int32_t>(data.data(), 0x80C, count);
    return data;
}

// A fixed seed keeps the random bytes the same on every run.
TEST(WorstInputs, RandomEntriesFillingTheFile) {
    std::mt19937 random(3);
    std::vector<uint8_t> data(kSize);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(random());
    test::CTempDir dir;
    test::WriteFileBytes(dir.File("random.map"),
                         PcHeader(data, static_cast<int32_t>((kSize - 0x800 - 40) / 32)));
    test::CTestContext context;
    // Every entry is random, yet Open is expected to succeed.
    EXPECT_TRUE(context.session.Open(dir.File("random.map")));
    context.session.Close();
}

TEST(WorstInputs, EveryTagReadingTheSameMetadata) {
    std::mt19937 random(4);
    std::vector<uint8_t> data(kSize);
    const int32_t count = 20000;
    // 0x800 + 40 + 20000 * 32 + 0x1000 is 646184; the 1 MiB of random bytes from there still ends
    // well inside kSize.
    const uint32_t region = 0x800 + 40 + count * 32 + 0x1000;
    for (uint32_t at = region; at < region + (1u << 20); ++at)
        data[at] = static_cast<uint8_t>(random());
    // Entries repeat these four class pairs in turn, by i % 4.
    const uint32_t classes[4][2] = {
        {mapwriter::StoredClass("shdr"), mapwriter::StoredClass("shdr")},
        {mapwriter::StoredClass("mod2"), 0xFFFFFFFF},
        {mapwriter::StoredClass("scnr"), 0xFFFFFFFF},
        {mapwriter::StoredClass("bitm"), 0xFFFFFFFF}};
    for (int32_t i = 0; i < count; ++i) {
        uint8_t* entry = data.data() + 0x800 + 40 + i * 32;
        StoreAt<uint32_t>(entry, 0, classes[i % 4][0]);
        StoreAt<uint32_t>(entry, 4, classes[i % 4][1]);
        // A different value for each entry: both 16-bit halves step by one, so entry 1 gets
        // 0xE1750001.
        StoreAt<uint32_t>(entry, 12, 0xE1740000u + static_cast<uint32_t>(i) * 0x10001u);
        // Every entry points at the start of the same random region.
        StoreAt<uint32_t>(entry, 16, region + kMagic);
        // Even entries point at region and odd ones 90000 bytes past it, so all 20000 tags read
        // one of two places.
        StoreAt<uint32_t>(entry, 20, region + (i % 2 == 0 ? 0 : 90000) + kMagic);
    }
    test::CTempDir dir;
    test::WriteFileBytes(dir.File("repeat.map"), PcHeader(data, count));
    test::CTestContext context;
    EXPECT_TRUE(context.session.Open(dir.File("repeat.map")));
    // Open succeeds, but the log must hold a failure line saying the same metadata was read over
    // and over.
    bool refused = false;
    for (const LogLine& line : context.log.Lines())
        refused |=
            line.tone == Tone::Failure && line.text.find("over and over") != std::string::npos;
    EXPECT_TRUE(refused);
}

// Shared maps protected against editing scramble their tag paths and point references nowhere.
// They open, every question about them has an answer, and nothing is drawn from nowhere.
TEST(ProtectedMaps, ScrambledPathsAndReferencesToNowhereOpenWithoutHarm) {
    // The same damaged map is written and opened once for each of these three versions.
    for (int32_t version : {7, 609, 5}) {
        SCOPED_TRACE(version);
        mapwriter::CMapWriter writer(version);
        const TagId bitmap = mapwriter::AddBitmapTag(writer, "");
        writer.Overrides(bitmap).pathBytes = std::vector<uint8_t>(300, 0xA7); // no end, no text
        const TagId shader = mapwriter::AddShader(writer, "", {0xDEADBEEF, bitmap});
        // A path address far past any map this test writes.
        writer.Overrides(shader).pathAddress = 0xFFFFFF00;
        const TagId model =
            mapwriter::AddModel(writer, "x", test::StripModel({0x0BADF00D, shader}, 5));
        const TagId nowhere = mapwriter::AddObject(writer, "scen", "scenery\\a", 0xFFFFFFFF);
        const TagId toBitmap = mapwriter::AddObject(writer, "vehi", "", bitmap);
        const TagId weapon = mapwriter::AddObject(writer, "weap", "w", model);
        mapwriter::SetFirstPersonModel(writer, weapon, 0x13371337);
        const TagId itself = mapwriter::AddItemCollection(writer, "", {});
        mapwriter::AddItemCollection(writer, "", {itself, nowhere, 0});
        const TagId farAway = mapwriter::AddItemCollection(writer, "i", {weapon});
        writer.Meta(farAway).Put<uint32_t>(0, 0x7FFFFFFF); // a count no file holds
        // Only version 609 gets the resource index.
        if (version == 609)
            writer.Overrides(toBitmap).resourceIndex = 0xFFFFFFFF; // an external object
        mapwriter::ScenarioDesc scenario;
        scenario.palettes[ObjectClass::Scenery] = {nowhere, 0x44444444, model};
        scenario.palettes[ObjectClass::Vehicles] = {toBitmap};
        scenario.palettes[ObjectClass::Weapons] = {weapon};
        // Types -1 to 3 give five placements per class, most outside their palettes: scenery has
        // three palette entries and vehicles and weapons one each.
        for (int16_t type = -1; type < 4; ++type) {
            mapwriter::PlacementDesc placed;
            placed.type = type;
            scenario.objects[ObjectClass::Scenery].push_back(placed);
            scenario.objects[ObjectClass::Vehicles].push_back(placed);
            scenario.objects[ObjectClass::Weapons].push_back(placed);
        }
        // Equipment placements name items that are not all item collections, among them an id no
        // tag was given.
        for (TagId item : {itself, farAway, nowhere, weapon, 0x55555555u}) {
            mapwriter::PlacementDesc placed;
            placed.item = item;
            scenario.objects[ObjectClass::MpEquipment].push_back(placed);
        }
        mapwriter::AddScenario(writer, "", scenario);
        test::CTempDir dir;
        writer.Write(dir.File("protected.map"));
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));

        test::CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("protected.map")));
        const CScenario& placements = context.session.Map().Scenario();
        for (ObjectClass c : kPlacedClasses) {
            // Results are thrown away; each lookup must return without harm for every placement.
            for (int i = 0; i < placements.GetObjectCount(c); ++i) {
                placements.GetSelectionInfoText(c, i);
                const CModel* shown = placements.GetModel(c, i);
                EXPECT_TRUE(shown == nullptr || shown->Name().empty()) // only the model "x"
                    << LabelOf(c) << " " << i;
            }
        }
        // Weapon placement 1 has type 0, the one weapon in the palette, whose model leads to a
        // model.
        EXPECT_NE(placements.GetModel(ObjectClass::Weapons, 1), nullptr);
        // Every tag's info text is built, including those of the scrambled paths.
        for (const TagEntry& entry : context.session.Map().File().Entries())
            context.session.Map().Tags().TagInfoText(entry.id);
        // Every texture is decoded, the bitmap with the scrambled path among them.
        for (size_t i = 0; i < context.session.Map().Textures().Count(); ++i)
            context.session.Map().Textures().Decode(i, 0);
        context.session.Close();
    }
}

} // namespace
} // namespace vexlan
