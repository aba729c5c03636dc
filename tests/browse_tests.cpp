// What the tag browser shows, below its widgets: class names, the catalog and its filter, a tag's
// references, bitmap facts and the names of exported bitmaps.
#include <gtest/gtest.h>

#include "common/Format.h"
#include "format/TagCatalog.h"
#include "format/TagClassNames.h"
#include "format/TagReferences.h"
#include "mapwriter/SampleLevel.h"
#include "support/TestContext.h"
#include "textures/BitmapFacts.h"

namespace vexlan {
namespace {

TEST(TagClassNames, KnownClassesReadByNameOthersByCode) {
    const struct {
        const char* code;
        const char* title;
    } cases[] = {
        {"bitm", "bitm bitmap"},
        {"scnr", "scnr scenario"},
        {"mod2", "mod2 gbxmodel"},
        {"mode", "mode model"},
        {"DeLa", "DeLa ui widget definition"},
        {"ant!", "ant! antenna"},
        {"antr", "antr model animations"},
        {"fog ", "fog  fog"},
        {"wphi", "wphi weapon hud interface"},
        {"zzzz", "zzzz"},
    };
    for (const auto& c : cases) {
        char code[5] = {};
        std::copy(c.code, c.code + 4, code);
        EXPECT_EQ(TagClassTitle(MakeClass(code)), c.title) << c.code;
    }
    EXPECT_EQ(TagClassTitle(0xFFFFFFFFu), "none");
}

class SampleCatalog : public ::testing::Test {
protected:
    void SetUp() override {
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildSampleLevel(writer);
        writer.Write(dir.File("sample.map"));
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
        ASSERT_TRUE(context.session.Open(dir.File("sample.map")));
    }
    test::CTempDir dir;
    test::CTestContext context;
};

// Every tag once, under its class; classes in code order; the filter ignores letter case.
TEST_F(SampleCatalog, GroupsEveryTagByClassAndFiltersByPathPart) {
    const CMapFile& map = context.session.Map().File();
    const CTagCatalog catalog(map);
    const std::vector<TagClassGroup> all = catalog.Filter("");
    size_t total = 0;
    for (size_t g = 0; g < all.size(); ++g) {
        if (g > 0) {
            EXPECT_LT(ClassText(all[g - 1].classCode), ClassText(all[g].classCode));
        }
        for (int index : all[g].tags)
            EXPECT_EQ(map.Entries()[static_cast<size_t>(index)].classCode, all[g].classCode);
        total += all[g].tags.size();
    }
    EXPECT_EQ(total, map.Entries().size());

    const std::vector<TagClassGroup> found = catalog.Filter("SAMPLE\\BitMaps");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].classCode, tagclass::kBitm);
    std::vector<std::string> paths;
    for (int index : found[0].tags)
        paths.push_back(catalog.Path(index));
    EXPECT_EQ(paths, (std::vector<std::string>{"levels\\sample\\bitmaps\\ground",
                                               "levels\\sample\\bitmaps\\lightmap",
                                               "levels\\sample\\bitmaps\\metal"}));
    EXPECT_TRUE(catalog.Filter("no such tag").empty());
    EXPECT_EQ(catalog.IndexOf(map.Entries()[3].id), 3);
    EXPECT_EQ(catalog.IndexOf(1), -1);
}

// A shader's references are its bitmaps; a vehicle's its model, each as its info text says.
TEST_F(SampleCatalog, ReferencesFollowTheTagInfoText) {
    const CTagRelations& relations = context.session.Map().Tags();
    const CTagCatalog catalog(context.session.Map().File());
    const int shader = catalog.Filter("shaders\\metal")[0].tags[0];
    const std::vector<TagReference> references = ReferencesOf(relations, catalog.Id(shader));
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].label, "BaseTextureTag");
    EXPECT_EQ(relations.TagNameOf(references[0].id), "levels\\sample\\bitmaps\\metal");
    const std::string info = relations.TagInfoText(catalog.Id(shader));
    EXPECT_NE(info.find(Format("BaseTextureTag: %08X", references[0].id)), std::string::npos);

    const std::vector<TagClassGroup> jeeps = catalog.Filter("vehicles\\sample\\jeep");
    ASSERT_EQ(jeeps.size(), 2u); // the vehicle and its model share the path
    EXPECT_EQ(jeeps[0].classCode, tagclass::kMod2);
    const int jeep = jeeps[1].tags[0];
    const std::vector<TagReference> vehicle = ReferencesOf(relations, catalog.Id(jeep));
    ASSERT_FALSE(vehicle.empty());
    EXPECT_EQ(vehicle[0].label, "ModelTag");
    EXPECT_EQ(vehicle[0].id, catalog.Id(jeeps[0].tags[0]));
    EXPECT_TRUE(ReferencesOf(relations, 0x12345678).empty());
}

TEST(BitmapExportName, PathPartsBecomeFoldersThatStayInside) {
    const struct {
        const char* path;
        size_t record, count;
        const char* name;
    } cases[] = {
        {"levels\\a\\bitmaps\\rock", 0, 1, "levels/a/bitmaps/rock.png"},
        {"levels\\a\\bitmaps\\rock", 2, 3, "levels/a/bitmaps/rock_2.png"},
        {"..\\..\\etc\\passwd", 0, 1, "etc/passwd.png"},
        {"\\\\abs\\.\\x//y", 0, 1, "abs/x/y.png"},
        {"", 1, 2, "tag_E1740000_1.png"},
        {"..", 0, 1, "tag_E1740000.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BitmapExportName(c.path, 0xE1740000, c.record, c.count), c.name) << c.path;
}

TEST(BitmapFacts, NameFormatTypeFlagsAndSwizzle) {
    BitmapDataRecord record;
    record.width = 64;
    record.height = 32;
    record.format = bitmapformat::kA8R8G8B8;
    record.flags = 0x0009;
    record.pixelOffset = 0x1000;
    record.pixelSize = 8192;
    EXPECT_EQ(BitmapFactsLine(record, MapLayout::Xbox, "the map"),
              "64 x 32, A8R8G8B8, 2D texture, flags 0x0009 power-of-two swizzled, swizzled, "
              "pixels from the map at 0x00001000 (8192 bytes)");
    EXPECT_FALSE(IsSwizzled(record, MapLayout::Pc));
    record.flags = 0x10;
    EXPECT_FALSE(IsSwizzled(record, MapLayout::Xbox));
    record.flags = 0;
    record.format = bitmapformat::kDxt1;
    EXPECT_FALSE(IsSwizzled(record, MapLayout::Xbox));
    EXPECT_EQ(BitmapFormatName(5), "unknown (5)");
    EXPECT_EQ(BitmapTypeName(2), "cube map");
}

} // namespace
} // namespace vexlan
