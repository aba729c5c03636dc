// The tag table: id lookups, reference scanning, model lookups, shader textures and info texts.
#include <gtest/gtest.h>

#include "common/Format.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::CMapWriter;
using test::CTempDir;
using test::CTestContext;

// IndexOf reads an id as base + index·0x10001 with the high half allowed 0, 2, 3 or 4 units
// further on. With this base, index 5 is 0xE1790005; 0xE17B0005 (two further) still gives 5, while
// 0xE17A0005 (one further) and 0xE17E0005 (five further) give -1, as do index 500 and anything
// below the base.
TEST(TagRelations, IndexOfAcceptsHalfDifferencesZeroTwoThreeAndFour) {
    CRecordingLog log;
    CMapFile file(log);
    CTagRelations tags(file.Reader());
    const TagId base = 0xE1740000;
    // 500 tags, so valid indices run 0 to 499 and index 500 is just past the end.
    tags.Init(500, base);
    const struct {
        TagId id;
        int index;
    } cases[] = {
        {base + 5 * 0x10001u, 5},
        {base + 5 * 0x10001u + 2 * 0x10000u, 5},
        {base + 5 * 0x10001u + 3 * 0x10000u, 5},
        {base + 5 * 0x10001u + 4 * 0x10000u, 5},
        {base + 5 * 0x10001u + 0x10000u, -1},
        {base + 5 * 0x10001u + 5 * 0x10000u, -1},
        {base + 500 * 0x10001u, -1},
        {base, 0},
        {base - 1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tags.IndexOf(c.id), c.index) << std::hex << c.id;
}

// Each test fills `writer`; Open then writes it to m.map in a fresh folder and opens it in a fresh
// headless session, whose tag table and report the checks read.
struct ScannedMap {
    explicit ScannedMap(int32_t version = 7) : writer(version) {}
    CTempDir dir;
    CTestContext context;
    CMapWriter writer;
    void Open() {
        writer.Write(dir.File("m.map"));
        // An ASSERT inside a helper returns only from Open; the calling test carries on after a
        // failed open.
        ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    }
};

TEST(TagRelations, ShaderKeepsItsFirstSixBitmapsAndDescribesThem) {
    ScannedMap m;
    std::vector<TagId> bitmaps;
    for (int i = 0; i < 7; ++i)
        bitmaps.push_back(
            mapwriter::AddBitmapTag(m.writer, "bitmaps\\b" + std::string(1, char('a' + i))));
    const TagId shader = mapwriter::AddShader(m.writer, "shaders\\seven", bitmaps);
    m.Open();
    // Record 7 is the shader, added after the seven bitmaps at 0 to 6.
    const TagRelation& record = m.context.session.Map().Tags().Record(7);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(record.bitmapTags[static_cast<size_t>(slot)], bitmaps[static_cast<size_t>(slot)]);
    const std::string text = m.context.session.Map().Tags().TagInfoText(shader);
    EXPECT_NE(text.find("BaseTextureTag: " + Format("%08X", bitmaps[0]) + "  bitmaps\\ba\r\n"),
              std::string::npos);
    size_t multi = 0;
    // Slots 1 to 5 give the five multi-texture lines counted here; the seventh bitmap appears
    // nowhere in the text.
    for (size_t at = text.find("MultiTextureTag"); at != std::string::npos;
         at = text.find("MultiTextureTag", at + 1))
        ++multi;
    EXPECT_EQ(multi, 5u);
    EXPECT_EQ(text.find("bitmaps\\bg"), std::string::npos);
}

// Structure BSP entries give no metadata address. The tag before one still gets its own size and
// is scanned for references, in every version.
TEST(TagRelations, ATagBeforeAnUnsetBspEntryIsScanned) {
    // Each version reads the same layout: record 0 the bitmap, 1 the shader, 2 the BSP with no
    // address, 3 a bitmap after it.
    for (int32_t version : {7, 5, 609}) {
        SCOPED_TRACE(version);
        ScannedMap m(version);
        const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\rock");
        const TagId shader = mapwriter::AddShader(m.writer, "shaders\\rock", {bitmap});
        const TagId bsp = m.writer.AddTag("sbsp", "", "", "levels\\a\\a");
        m.writer.Overrides(bsp).metaAddress = 0;
        mapwriter::AddBitmapTag(m.writer, "bitmaps\\after");
        m.Open();
        const CTagRelations& tags = m.context.session.Map().Tags();
        EXPECT_LT(tags.Record(1).metaSize, 0x1000u);
        EXPECT_EQ(tags.Record(1).bitmapTags[0], bitmap);
        EXPECT_NE(tags.TagInfoText(shader).find(Format("BaseTextureTag: %08X", bitmap)),
                  std::string::npos);
    }
}

TEST(TagRelations, ReferencesAreStoredInTheirCanonicalForm) {
    ScannedMap m;
    const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\only");
    // The reference is written two units further in the high half, which IndexOf accepts for the
    // bitmap's index; the table then keeps the bitmap's own id.
    const TagId shader = mapwriter::AddShader(m.writer, "shaders\\odd", {bitmap + 2 * 0x10000u});
    m.Open();
    EXPECT_EQ(m.context.session.Map().Tags().Record(1).bitmapTags[0], bitmap);
    EXPECT_NE(m.context.session.Map().Tags().TagInfoText(shader).find(
                  Format("BaseTextureTag: %08X", bitmap)),
              std::string::npos);
}

TEST(TagRelations, ScanWritesOneReportLinePerReference) {
    ScannedMap m;
    const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\ground");
    mapwriter::AddShader(m.writer, "shaders\\ground", {bitmap});
    m.Open();
    // The whole report is compared, so the one reference must give exactly one line.
    EXPECT_EQ(
        m.context.report.str(),
        Format("soso: (0001) shaders\\ground  (%08X) (00000834) Sub-Tag (bitm): bitmaps\\ground\n",
               bitmap));
}

TEST(TagRelations, ObjectModelIsTheOneOfTheFollowingTag) {
    ScannedMap m;
    const mapwriter::ModelDesc model = test::StripModel({}, 4);
    const TagId object = mapwriter::AddObject(m.writer, "scen", "obje", "scenery\\rock", &model);
    m.Open();
    const CTagRelations& tags = m.context.session.Map().Tags();
    // The object is tag 0 and its model tag 1, which takes the first PC slot.
    ASSERT_NE(tags.GetPcModel(object), kNoModel);
    EXPECT_EQ(m.context.session.Map().Models().PcModel(tags.GetPcModel(object)),
              &m.context.session.Map().Models().PcSlot(0));
    // A version 7 map fills only the PC slot.
    EXPECT_EQ(tags.GetXboxModel(object), kNoModel);
    EXPECT_EQ(tags.GetPcModel(m.writer.IdOf(1)), kNoModel); // the last tag has no follower
    EXPECT_EQ(tags.Record(0).modelTag, m.writer.IdOf(1));
}

// Real maps place a model once, wherever, for every object that uses it; each object names its
// model at +0x28. Only an object whose reference names no model falls back to the tag after it.
TEST(TagRelations, ObjectsTakeTheModelTheyNameWhereverItIs) {
    // Version 7 maps fill PC slots and version 5 Xbox slots, so `slot` reads the filled one and
    // `other` the one that must stay empty.
    for (int32_t version : {7, 5}) {
        SCOPED_TRACE(version);
        ScannedMap m(version);
        const mapwriter::ModelDesc model = test::StripModel({}, 4);
        const TagId shared = mapwriter::AddModel(m.writer, "models\\shared", model);
        const TagId scenery = mapwriter::AddObject(m.writer, "scen", "scenery\\a", shared);
        mapwriter::AddModel(m.writer, "models\\after_scenery", model);
        const TagId vehicle = mapwriter::AddObject(m.writer, "vehi", "vehicles\\b", shared);
        mapwriter::AddModel(m.writer, "models\\after_vehicle", model);
        const TagId nowhere = mapwriter::AddObject(m.writer, "mach", "devices\\c", 0xDEADBEEF);
        mapwriter::AddModel(m.writer, "models\\after_machine", model);
        const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\not_a_model");
        const TagId odd = mapwriter::AddObject(m.writer, "bipd", "characters\\d", bitmap);
        mapwriter::AddModel(m.writer, "models\\after_biped", model);
        m.Open();
        const CTagRelations& tags = m.context.session.Map().Tags();
        const auto slot = [&](TagId id) {
            return version == 7 ? tags.GetPcModel(id) : tags.GetXboxModel(id);
        };
        const auto other = [&](TagId id) {
            return version == 7 ? tags.GetXboxModel(id) : tags.GetPcModel(id);
        };
        const struct {
            TagId object;
            ModelSlot model;
        } cases[] = {{scenery, 0}, {vehicle, 0}, {nowhere, 3}, {odd, 4}};
        for (const auto& c : cases) {
            EXPECT_EQ(slot(c.object), c.model) << std::hex << c.object;
            EXPECT_EQ(other(c.object), kNoModel);
        }
        EXPECT_NE(tags.TagInfoText(vehicle).find(Format("ModelTag: %08X  models\\shared", shared)),
                  std::string::npos);
    }
}

TEST(TagRelations, WeaponShowsItsPlacedModelNotItsFirstPersonOne) {
    ScannedMap m;
    const mapwriter::ModelDesc model = test::StripModel({}, 4);
    const TagId placed = mapwriter::AddModel(m.writer, "weapons\\rifle\\rifle", model);
    const TagId weapon = mapwriter::AddObject(m.writer, "weap", "weapons\\rifle\\rifle", placed);
    const TagId firstPerson = mapwriter::AddModel(m.writer, "weapons\\rifle\\fp", model);
    mapwriter::SetFirstPersonModel(m.writer, weapon, firstPerson);
    m.Open();
    const CTagRelations& tags = m.context.session.Map().Tags();
    // Slot 0 is the placed model, the first model tag added; the first-person model comes later.
    EXPECT_EQ(tags.GetPcModel(weapon), 0);
    EXPECT_EQ(tags.Record(1).modelTag, placed);
    const std::string text = tags.TagInfoText(weapon);
    EXPECT_NE(text.find(Format("ModelTag: %08X  weapons\\rifle\\rifle\r\n", placed)),
              std::string::npos);
    EXPECT_EQ(text.find("weapons\\rifle\\fp"), std::string::npos);
    // The scan still reports both references it meets.
    EXPECT_NE(m.context.report.str().find(Format("(%08X) (00000834) Sub-Tag (mod2)", placed)),
              std::string::npos);
    EXPECT_NE(m.context.report.str().find(Format("(%08X) (00000C68) Sub-Tag (mod2)", firstPerson)),
              std::string::npos);
}

// Vehicles and bipeds (unit), machines, controls and light fixtures (devi) are objects too: their
// references reach the table, the report and the info text.
TEST(TagRelations, UnitsAndDevicesAreScannedLikeEveryObject) {
    // Tags are model 0, collision 1, object 2, hence "(0002)" in each report line.
    for (const char* classCode : {"vehi", "bipd", "mach", "ctrl", "lifi", "scen", "weap"}) {
        SCOPED_TRACE(classCode);
        ScannedMap m;
        const TagId model = mapwriter::AddModel(m.writer, "models\\hull", test::StripModel({}, 4));
        const TagId collision = m.writer.AddTag("coll", "", "", "models\\hull_collision");
        const TagId object = mapwriter::AddObject(m.writer, classCode, "objects\\thing", model);
        // Appended after the model reference in the object's metadata, so it is reported at a
        // later offset.
        m.writer.Meta(object).AppendValue<uint32_t>(collision);
        m.Open();
        const std::string report = m.context.report.str();
        const std::string line = std::string(classCode) + ": (0002) objects\\thing  ";
        EXPECT_NE(
            report.find(line + Format("(%08X) (00000834) Sub-Tag (mod2): models\\hull\n", model)),
            std::string::npos)
            << report;
        EXPECT_NE(report.find(line + Format("(%08X) (00000840) Sub-Tag (coll)", collision)),
                  std::string::npos);
        const std::string text = m.context.session.Map().Tags().TagInfoText(object);
        EXPECT_NE(text.find(Format("ModelTag: %08X  models\\hull\r\n", model)), std::string::npos);
        EXPECT_NE(text.find(Format("CollisionModelTag: %08X  models\\hull_collision", collision)),
                  std::string::npos);
    }
}

// Multiplayer equipment names an item collection, whose first item with a model gives it.
TEST(TagRelations, ItemCollectionsShowTheirFirstItemThatHasAModel) {
    ScannedMap m;
    const TagId model = mapwriter::AddModel(m.writer, "weapons\\rifle", test::StripModel({}, 4));
    const TagId rifle = mapwriter::AddObject(m.writer, "weap", "weapons\\rifle", model);
    const TagId bare = mapwriter::AddObject(m.writer, "eqip", "powerups\\bare", 0);
    mapwriter::AddBitmapTag(m.writer, "bitmaps\\after_bare");
    const TagId rifles =
        mapwriter::AddItemCollection(m.writer, "multiplayer\\rifles", {bare, 0x12345678, rifle});
    const TagId empty = mapwriter::AddItemCollection(m.writer, "multiplayer\\none", {bare});
    mapwriter::AddBitmapTag(m.writer, "bitmaps\\after_none");
    m.Open();
    const CTagRelations& tags = m.context.session.Map().Tags();
    EXPECT_EQ(tags.GetPcModel(rifles), 0);
    EXPECT_NE(tags.TagInfoText(rifles).find(Format("ModelTag: %08X  weapons\\rifle", model)),
              std::string::npos);
    EXPECT_EQ(tags.GetPcModel(empty), kNoModel); // and the tag after it is no model either
}

TEST(TagRelations, ShaderTexturesAndTheirFallback) {
    ScannedMap m;
    mapwriter::AddBitmapTag(m.writer, "bitmaps\\unused");
    const TagId used = mapwriter::AddBitmapTag(m.writer, "bitmaps\\used");
    const TagId shader = mapwriter::AddShader(m.writer, "shaders\\s", {used});
    const TagId bare = mapwriter::AddShader(m.writer, "shaders\\bare", {});
    m.Open();
    const CTagRelations& tags = m.context.session.Map().Tags();
    // An id that is no tag comes back unchanged.
    EXPECT_EQ(tags.TextureOfShader(0x12345678), 0x12345678u);
    EXPECT_EQ(tags.TextureOfShader(shader), 1u); // the second bitm tag of the index
    EXPECT_EQ(tags.TextureOfShader(bare), bare); // binds nothing
    // The bitmap's index in the tag table, and -1 for a shader that binds no bitmap.
    EXPECT_EQ(tags.ShaderBitmapIndex(shader), tags.IndexOf(used));
    EXPECT_EQ(tags.ShaderBitmapIndex(bare), -1);
    EXPECT_EQ(tags.TagNameOf(0x12345678), "");
    EXPECT_EQ(tags.TagInfoText(0x12345678), "");
}

TEST(TagRelations, MetadataOfOneHundredThousandBytesIsNotScanned) {
    for (uint32_t size : {99999u, 100000u}) {
        SCOPED_TRACE(size);
        ScannedMap m;
        // Alignment 1 keeps the metadata exactly `size` bytes, so the recorded size compares as
        // is.
        m.writer.SetMetaAlignment(1);
        const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\b");
        const TagId shader = mapwriter::AddShader(m.writer, "shaders\\big", {bitmap});
        m.writer.Meta(shader).bytes.resize(size);
        mapwriter::AddBitmapTag(m.writer, "bitmaps\\after");
        m.Open();
        // The size is recorded either way; at 99999 bytes the bitmap reference is found, at 100000
        // it stays 0.
        EXPECT_EQ(m.context.session.Map().Tags().Record(1).metaSize, size);
        EXPECT_EQ(m.context.session.Map().Tags().Record(1).bitmapTags[0],
                  size < 100000 ? bitmap : 0u);
    }
}

TEST(TagRelations, InfoTextOfAnObjectDescribesItsModel) {
    ScannedMap m;
    const mapwriter::ModelDesc model = test::StripModel({}, 4);
    const TagId object = mapwriter::AddObject(m.writer, "vehi", "obje", "vehicles\\hog", &model);
    m.Open();
    const TagRelation& vehicle = m.context.session.Map().Tags().Record(0);
    const TagRelation& mod2 = m.context.session.Map().Tags().Record(1);
    // One block per tag, the object's and then its model's, each opened by 54 hyphens, with lines
    // ending in \r\n.
    const std::string hyphens(54, '-');
    // The four bytes the model's empty class codes are printed as.
    const std::string none("\xFF\xFF\xFF\xFF", 4);
    const std::string expected =
        hyphens + "\r\n" + Format("Tag ID: %08X vehi  obje  obje  vehicles\\hog\r\n", object) +
        Format("Meta Offset: %08X\r\nMeta Size: %08X\r\n", vehicle.metaOffset, vehicle.metaSize) +
        Format("ModelTag: %08X  vehicles\\hog\r\n", m.writer.IdOf(1)) + hyphens + "\r\n" +
        Format("Tag ID: %08X mod2  ", m.writer.IdOf(1)) + none + "  " + none +
        "  vehicles\\hog\r\n" +
        Format("Meta Offset: %08X\r\nMeta Size: %08X\r\n", mod2.metaOffset, mod2.metaSize);
    EXPECT_EQ(m.context.session.Map().Tags().TagInfoText(object), expected);
    // People read the empty codes as "none"; everything else stays as it is.
    std::string readable = expected;
    // Searching from the start each time is enough: a replaced run no longer matches.
    for (size_t at = readable.find(none); at != std::string::npos; at = readable.find(none))
        readable.replace(at, 4, "none");
    EXPECT_EQ(WithReadableClassCodes(expected), readable);
    EXPECT_EQ(WithReadableClassCodes("Tag ID: 1234"), "Tag ID: 1234"); // cut short: left alone
}

TEST(TagRelations, InfoTextEndsOnReferenceCycles) {
    ScannedMap m;
    // A shader that names itself: its shader reference leads back to the tag being described.
    const TagId shader = m.writer.AddTag("soso", "shdr", "", "shaders\\loop");
    m.writer.Meta(shader).AppendValue<uint32_t>(shader);
    m.Open();
    const std::string text = m.context.session.Map().Tags().TagInfoText(shader);
    // Only one "Tag ID:" block: its first and last occurrences coincide, so the cycle is not
    // described a second time.
    EXPECT_EQ(text.find("Tag ID:"), text.rfind("Tag ID:"));
    EXPECT_NE(text.find(Format("ShaderTag: %08X  shaders\\loop", shader)), std::string::npos);
}

} // namespace
} // namespace vexlan
