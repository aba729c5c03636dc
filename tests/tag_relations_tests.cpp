// The tag table: id lookups, reference scanning, model lookups, bitmap marks and info texts.
#include <gtest/gtest.h>

#include "common/Format.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::CMapWriter;
using test::CTempDir;
using test::CTestContext;

TEST(TagRelations, IndexOfAcceptsHalfDifferencesZeroTwoThreeAndFour) {
    CTestContext context;
    CTagRelations& tags = context.session.tagRelations;
    const TagId base = 0xE1740000;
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

struct ScannedMap {
    CTempDir dir;
    CTestContext context;
    CMapWriter writer{7};
    void Open() {
        writer.Write(dir.File("m.map"));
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
    const TagRelation& record = m.context.session.tagRelations.Record(7);
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(record.bitmapTags[static_cast<size_t>(slot)], bitmaps[static_cast<size_t>(slot)]);
    const std::string text = m.context.session.tagRelations.TagInfoText(shader);
    EXPECT_NE(text.find("BaseTextureTag: " + Format("%08X", bitmaps[0]) + "  bitmaps\\ba\r\n"),
              std::string::npos);
    size_t multi = 0;
    for (size_t at = text.find("MultiTextureTag"); at != std::string::npos;
         at = text.find("MultiTextureTag", at + 1))
        ++multi;
    EXPECT_EQ(multi, 5u);
    EXPECT_EQ(text.find("bitmaps\\bg"), std::string::npos);
}

TEST(TagRelations, ReferencesAreStoredInTheirCanonicalForm) {
    ScannedMap m;
    const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\only");
    const TagId shader = mapwriter::AddShader(m.writer, "shaders\\odd", {bitmap + 2 * 0x10000u});
    m.Open();
    EXPECT_EQ(m.context.session.tagRelations.Record(1).bitmapTags[0], bitmap);
    EXPECT_NE(m.context.session.tagRelations.TagInfoText(shader).find(
                  Format("BaseTextureTag: %08X", bitmap)),
              std::string::npos);
}

TEST(TagRelations, ScanWritesOneReportLinePerReference) {
    ScannedMap m;
    const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\ground");
    mapwriter::AddShader(m.writer, "shaders\\ground", {bitmap});
    m.Open();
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
    CTagRelations& tags = m.context.session.tagRelations;
    ASSERT_NE(tags.GetPcModel(object), kNoModel);
    EXPECT_EQ(m.context.session.modelManager.PcModel(tags.GetPcModel(object)),
              &m.context.session.modelManager.PcSlot(0));
    EXPECT_EQ(tags.GetXboxModel(object), kNoModel);
    EXPECT_EQ(tags.GetPcModel(m.writer.IdOf(1)), kNoModel); // the last tag has no follower
    EXPECT_EQ(tags.Record(0).modelTag, m.writer.IdOf(1));
}

TEST(TagRelations, BitmapUseMarksAndShaderTextureFallback) {
    ScannedMap m;
    mapwriter::AddBitmapTag(m.writer, "bitmaps\\unused");
    const TagId used = mapwriter::AddBitmapTag(m.writer, "bitmaps\\used");
    const TagId light = mapwriter::AddBitmapTag(m.writer, "bitmaps\\light");
    const TagId shader = mapwriter::AddShader(m.writer, "shaders\\s", {used});
    m.Open();
    CTagRelations& tags = m.context.session.tagRelations;
    EXPECT_EQ(tags.ShaderTexture(0x12345678), 0x12345678u);
    EXPECT_EQ(tags.ShaderTexture(shader), 1u); // the second bitm tag of the index
    EXPECT_EQ(tags.BitmapUse(used), bitmapuse::kShader);
    tags.MarkLightmap(light);
    EXPECT_EQ(tags.BitmapUse(light), bitmapuse::kLightmap);
    EXPECT_EQ(tags.BitmapUse(m.writer.IdOf(0)), bitmapuse::kUnused);
    EXPECT_EQ(tags.BitmapUse(0x12345678), bitmapuse::kUnused);
    EXPECT_EQ(tags.TagNameOf(0x12345678), "");
    EXPECT_EQ(tags.TagInfoText(0x12345678), "");
}

TEST(TagRelations, MetadataOfOneHundredThousandBytesIsNotScanned) {
    for (uint32_t size : {99999u, 100000u}) {
        SCOPED_TRACE(size);
        ScannedMap m;
        m.writer.SetMetaAlignment(1);
        const TagId bitmap = mapwriter::AddBitmapTag(m.writer, "bitmaps\\b");
        const TagId shader = mapwriter::AddShader(m.writer, "shaders\\big", {bitmap});
        m.writer.Meta(shader).bytes.resize(size);
        mapwriter::AddBitmapTag(m.writer, "bitmaps\\after");
        m.Open();
        EXPECT_EQ(m.context.session.tagRelations.Record(1).metaSize, size);
        EXPECT_EQ(m.context.session.tagRelations.Record(1).bitmapTags[0],
                  size < 100000 ? bitmap : 0u);
    }
}

TEST(TagRelations, InfoTextOfAnObjectDescribesItsModel) {
    ScannedMap m;
    const mapwriter::ModelDesc model = test::StripModel({}, 4);
    const TagId object = mapwriter::AddObject(m.writer, "vehi", "obje", "vehicles\\hog", &model);
    m.Open();
    const TagRelation& vehicle = m.context.session.tagRelations.Record(0);
    const TagRelation& mod2 = m.context.session.tagRelations.Record(1);
    const std::string hyphens(54, '-');
    const std::string none = "none"; // the empty class codes, stored as 0xFFFFFFFF
    const std::string expected =
        hyphens + "\r\n" + Format("Tag ID: %08X vehi  obje  obje  vehicles\\hog\r\n", object) +
        Format("Meta Offset: %08X\r\nMeta Size: %08X\r\n", vehicle.metaOffset, vehicle.metaSize) +
        Format("ModelTag: %08X  vehicles\\hog\r\n", m.writer.IdOf(1)) + hyphens + "\r\n" +
        Format("Tag ID: %08X mod2  ", m.writer.IdOf(1)) + none + "  " + none +
        "  vehicles\\hog\r\n" +
        Format("Meta Offset: %08X\r\nMeta Size: %08X\r\n", mod2.metaOffset, mod2.metaSize);
    EXPECT_EQ(m.context.session.tagRelations.TagInfoText(object), expected);
}

TEST(TagRelations, InfoTextEndsOnReferenceCycles) {
    ScannedMap m;
    // A shader that names itself: its shader reference leads back to the tag being described.
    const TagId shader = m.writer.AddTag("soso", "shdr", "", "shaders\\loop");
    m.writer.Meta(shader).AppendValue<uint32_t>(shader);
    m.Open();
    const std::string text = m.context.session.tagRelations.TagInfoText(shader);
    EXPECT_EQ(text.find("Tag ID:"), text.rfind("Tag ID:"));
    EXPECT_NE(text.find(Format("ShaderTag: %08X  shaders\\loop", shader)), std::string::npos);
}

} // namespace
} // namespace vexlan
