// What the tag browser shows, below its widgets: class names, the catalog and its filter, a tag's
// references, bitmap facts and the names of exported bitmaps.
#include <gtest/gtest.h>

#include <map>

#include "common/Format.h"
#include "format/TagCatalog.h"
#include "format/TagClassNames.h"
#include "format/TagLinks.h"
#include "format/TagReferences.h"
#include "mapwriter/SampleLevel.h"
#include "session/MapTagLinks.h"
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
        // Copying exactly four bytes into a zeroed five-byte buffer ends the code with a
        // terminator and keeps a trailing space, so "fog " stays four letters and its title shows
        // two spaces before the name.
        EXPECT_EQ(TagClassTitle(MakeClass(code)), c.title) << c.code;
    }
    // The all-ones class word reads as "none", not as its four characters.
    EXPECT_EQ(TagClassTitle(0xFFFFFFFFu), "none");
}

// Fixture that writes the sample level and a bitmaps file into a temporary folder, then opens the
// level in the test context's session; the ASSERT in SetUp stops each test if the map does not
// open.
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
    // An empty filter keeps every tag, so the groups returned are the whole catalog.
    const std::vector<TagClassGroup> all = catalog.Filter("");
    size_t total = 0;
    for (size_t g = 0; g < all.size(); ++g) {
        // A strict less-than between neighbours shows the groups are sorted by class text and that
        // no class has two groups.
        if (g > 0) {
            EXPECT_LT(ClassText(all[g - 1].classCode), ClassText(all[g].classCode));
        }
        // Each index a group holds must point at a file entry of that group's own class.
        for (int index : all[g].tags)
            EXPECT_EQ(map.Entries()[static_cast<size_t>(index)].classCode, all[g].classCode);
        total += all[g].tags.size();
    }
    // The group sizes add up to exactly the number of file entries.
    EXPECT_EQ(total, map.Entries().size());

    // Mixed case and a middle part of the path still match; only the bitmap class has tags under
    // this part.
    const std::vector<TagClassGroup> found = catalog.Filter("SAMPLE\\BitMaps");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].classCode, tagclass::kBitm);
    std::vector<std::string> paths;
    for (int index : found[0].tags)
        paths.push_back(catalog.Path(index));
    // The three bitmaps come back sorted by path within their group.
    EXPECT_EQ(paths, (std::vector<std::string>{"levels\\sample\\bitmaps\\ground",
                                               "levels\\sample\\bitmaps\\lightmap",
                                               "levels\\sample\\bitmaps\\metal"}));
    // A filter that matches nothing gives no groups at all, not empty ones.
    EXPECT_TRUE(catalog.Filter("no such tag").empty());
    // IndexOf turns a tag id back into its entry index; an id no entry has, such as 1, gives -1.
    EXPECT_EQ(catalog.IndexOf(map.Entries()[3].id), 3);
    EXPECT_EQ(catalog.IndexOf(1), -1);
}

// A shader's references are its bitmaps; a vehicle's its model, each as its info text says.
TEST_F(SampleCatalog, ReferencesFollowTheTagInfoText) {
    const CTagRelations& relations = context.session.Map().Tags();
    const CTagCatalog catalog(context.session.Map().File());
    // The first tag of the first group found for this part is taken as the metal shader.
    const int shader = catalog.Filter("shaders\\metal")[0].tags[0];
    const std::vector<TagReference> references = ReferencesOf(relations, catalog.Id(shader));
    ASSERT_EQ(references.size(), 1u);
    EXPECT_EQ(references[0].label, "BaseTextureTag");
    EXPECT_EQ(relations.TagNameOf(references[0].id), "levels\\sample\\bitmaps\\metal");
    const std::string info = relations.TagInfoText(catalog.Id(shader));
    // The reference id appears in the tag's info text as eight upper-case hex digits after its
    // label.
    EXPECT_NE(info.find(Format("BaseTextureTag: %08X", references[0].id)), std::string::npos);

    const std::vector<TagClassGroup> jeeps = catalog.Filter("vehicles\\sample\\jeep");
    ASSERT_EQ(jeeps.size(), 2u); // the vehicle and its model share the path
    // The mod2 group sorts before the vehicle's, so the vehicle is the first tag of the second
    // group.
    EXPECT_EQ(jeeps[0].classCode, tagclass::kMod2);
    const int jeep = jeeps[1].tags[0];
    const std::vector<TagReference> vehicle = ReferencesOf(relations, catalog.Id(jeep));
    ASSERT_FALSE(vehicle.empty());
    EXPECT_EQ(vehicle[0].label, "ModelTag");
    // The vehicle's ModelTag reference holds the id of the model tag that shares its path.
    EXPECT_EQ(vehicle[0].id, catalog.Id(jeeps[0].tags[0]));
    // An id that names no tag has no references rather than an error.
    EXPECT_TRUE(ReferencesOf(relations, 0x12345678).empty());
}

// The filter takes a slash for a backslash, as people type paths either way.
TEST_F(SampleCatalog, FilterTakesEitherSlash) {
    const CTagCatalog catalog(context.session.Map().File());
    // The three spellings mix slashes and case, and each must find only the metal bitmap.
    for (const char* typed : {"sample/bitmaps/m", "SAMPLE\\bitmaps/M", "sample\\bitmaps\\m"}) {
        const std::vector<TagClassGroup> found = catalog.Filter(typed);
        ASSERT_EQ(found.size(), 1u) << typed;
        ASSERT_EQ(found[0].tags.size(), 1u) << typed;
        EXPECT_EQ(catalog.Path(found[0].tags[0]), "levels\\sample\\bitmaps\\metal");
    }
}

// A written map whose tags name each other in every way a map's data does: an object its model,
// collision, physics and weapon; a model its shaders; a shader its bitmaps; an item collection
// its items; a scenario its palettes; a structure BSP its lightmap and its surfaces' shaders.
class LinkedMap : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace mapwriter;
        CMapWriter writer(7);
        const TagId camo = AddBitmapTag(writer, "vehicles\\hog\\bitmaps\\camo");
        const TagId detail = AddBitmapTag(writer, "vehicles\\hog\\bitmaps\\detail");
        const TagId ground = AddBitmapTag(writer, "levels\\a\\ground");
        const TagId lightmap = AddBitmapTag(writer, "levels\\a\\lightmap");
        const TagId paint = AddShader(writer, "vehicles\\hog\\shaders\\paint", {camo, detail});
        const TagId glass = AddShader(writer, "vehicles\\hog\\shaders\\glass", {camo});
        const TagId floor = AddShader(writer, "levels\\a\\floor", {ground}, "senv");
        ModelDesc body = test::StripModel({paint, glass}, 4);
        const TagId model = AddModel(writer, "vehicles\\hog\\hog", body);
        // The collision and physics tags carry 16 zero bytes of data and share the vehicle's path.
        const TagId collision = writer.AddTag("coll", "", "", "vehicles\\hog\\hog");
        writer.Meta(collision).AppendZeros(16);
        const TagId physics = writer.AddTag("pphy", "", "", "vehicles\\hog\\hog");
        writer.Meta(physics).AppendZeros(16);
        // The rifle is given 0 for its model, so it names no model through that field.
        const TagId rifle = AddObject(writer, "weap", "weapons\\rifle", 0);
        const TagId hog = AddObject(writer, "vehi", "vehicles\\hog\\hog", model);
        CBlob& meta = writer.Meta(hog);
        const struct {
            uint32_t at;
            const char* code;
            TagId id;
        } references[] = {
            {0x70, "coll", collision}, {0x90, "pphy", physics}, {0xB0, "weap", rifle}};
        // Each reference is a stored class word, with the target id 12 bytes after it in the
        // vehicle's data.
        for (const auto& r : references) {
            meta.Put<uint32_t>(r.at, StoredClass(r.code));
            meta.Put<uint32_t>(r.at + 12, r.id);
        }
        // Not a reference: an id whose class word does not name its class.
        meta.Put<uint32_t>(0xD0, StoredClass("weap"));
        // The ground id belongs to a bitmap, so it does not match the weap class word and must not
        // appear among the vehicle's targets.
        meta.Put<uint32_t>(0xDC, ground);
        const TagId rifles = AddItemCollection(writer, "weapons\\multiplayer\\rifles", {rifle});
        ScenarioDesc scenario;
        scenario.palettes[ObjectClass::Vehicles] = {hog};
        scenario.palettes[ObjectClass::Weapons] = {rifle};
        BspDesc level;
        level.path = "levels\\a\\a";
        level.lightmap = lightmap;
        // One lightmap holding a single floor quad gives the BSP one surface, and that surface
        // uses the floor shader.
        level.lightmaps = {{test::QuadMaterial(floor, -5, -5, 5, 5, 0)}};
        scenario.bsps = {level};
        AddScenario(writer, "levels\\a\\a", scenario);
        ids = {{"camo", camo},         {"detail", detail}, {"ground", ground},
               {"lightmap", lightmap}, {"paint", paint},   {"glass", glass},
               {"floor", floor},       {"model", model},   {"collision", collision},
               {"physics", physics},   {"rifle", rifle},   {"hog", hog},
               {"rifles", rifles}};
        writer.Write(dir.File("linked.map"));
        ASSERT_TRUE(context.session.Open(dir.File("linked.map")));
        // The scenario and its BSP share one path, so the loop tells them apart by class. Any tag
        // on that path that is not a scnr is taken as the BSP, and both indices stay -1 if no tag
        // has the path.
        for (size_t i = 0; i < writer.TagCount(); ++i) {
            if (context.session.Map().File().GetTagName(static_cast<int>(i)) == "levels\\a\\a")
                (context.session.Map().File().Entries()[i].classCode == tagclass::kScnr
                     ? scenarioIndex
                     : bspIndex) = static_cast<int>(i);
        }
    }
    // Maps a fixture name to the loaded map's index for that tag id; ids.at throws for a name not
    // in the table.
    int Index(const std::string& name) const {
        return context.session.Map().Tags().IndexOf(ids.at(name));
    }
    // Lists the target indices of a tag's outgoing links in the order From returns them.
    std::vector<int> Targets(const CTagLinks& links, const std::string& name) const {
        std::vector<int> targets;
        for (const TagLink& link : links.From(Index(name)))
            targets.push_back(link.target);
        return targets;
    }
    test::CTempDir dir;
    test::CTestContext context;
    std::map<std::string, mapwriter::TagId> ids;
    int scenarioIndex = -1;
    int bspIndex = -1;
};

TEST_F(LinkedMap, EveryReferenceIsALinkBothWays) {
    const CTagLinks links = TagLinksOf(context.session.Map());
    // There is one link entry per tag, counting tags such as bitmaps that name nothing.
    EXPECT_EQ(links.Count(), context.session.Map().Tags().Count());
    // What each tag names, in the tag info text's order first and then as its data holds them.
    EXPECT_EQ(Targets(links, "hog"), (std::vector<int>{Index("model"), Index("collision"),
                                                       Index("physics"), Index("rifle")}));
    EXPECT_EQ(links.From(Index("hog"))[0].label, "ModelTag");
    EXPECT_EQ(links.From(Index("hog"))[1].label, "CollisionModelTag");
    EXPECT_EQ(Targets(links, "model"), (std::vector<int>{Index("paint"), Index("glass")}));
    // A model's links to its shaders carry this label instead of a field name.
    EXPECT_EQ(links.From(Index("model"))[0].label, "soso shader model");
    EXPECT_EQ(Targets(links, "paint"), (std::vector<int>{Index("camo"), Index("detail")}));
    EXPECT_EQ(links.From(Index("paint"))[1].label, "MultiTextureTag");
    EXPECT_EQ(Targets(links, "rifles"), std::vector<int>{Index("rifle")});
    // A bitmap names no other tag, so its list is empty.
    EXPECT_EQ(Targets(links, "camo"), std::vector<int>{});
    std::vector<int> scenario;
    for (const TagLink& link : links.From(scenarioIndex))
        scenario.push_back(link.target);
    // The scenario's targets are its vehicle palette, then its weapon palette, then its BSP.
    EXPECT_EQ(scenario, (std::vector<int>{Index("hog"), Index("rifle"), bspIndex}));
    std::vector<int> bsp;
    for (const TagLink& link : links.From(bspIndex))
        bsp.push_back(link.target);
    // The BSP names its lightmap bitmap first and then the shader of each surface.
    EXPECT_EQ(bsp, (std::vector<int>{Index("lightmap"), Index("floor")}));
    EXPECT_EQ(links.From(bspIndex)[0].label, "Lightmap");

    // Referenced by: every tag naming it, in index order.
    EXPECT_EQ(links.To(Index("camo")), (std::vector<int>{Index("paint"), Index("glass")}));
    // The rifle is named by the vehicle's weapon field, the item collection and the scenario's
    // palette, listed by referrer index.
    EXPECT_EQ(links.To(Index("rifle")),
              (std::vector<int>{Index("hog"), Index("rifles"), scenarioIndex}));
    EXPECT_EQ(links.To(Index("floor")), std::vector<int>{bspIndex});
    EXPECT_EQ(links.To(Index("model")), std::vector<int>{Index("hog")});
    // Nothing names the scenario; indices outside the map, -1 or 100000, give empty lists instead
    // of failing.
    EXPECT_TRUE(links.To(scenarioIndex).empty());
    EXPECT_TRUE(links.From(-1).empty());
    EXPECT_TRUE(links.To(100000).empty());
}

// Nothing of a closed map is linked.
TEST_F(LinkedMap, AClosedMapHasNoLinks) {
    // After Close the session's map holds no tags, so the links built from it are empty.
    context.session.Close();
    EXPECT_EQ(TagLinksOf(context.session.Map()).Count(), 0u);
}

// Backslashes become folder separators and ".png" is added. Empty, "." and ".." parts are dropped,
// so the name cannot climb out of the export folder. In these cases a record count above one adds
// "_" and the record number; when no part is left, the name is "tag_" with the id in eight hex
// digits. For example, record 2 of 3 gives rock_2.png, and record 1 of 2 on an empty path gives
// tag_E1740000_1.png.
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

// The facts line gives the size, format, type, flags and their names, swizzling, and where the
// pixels come from, with the offset in eight hex digits and the size in bytes. The source text is
// whatever the caller passes. Swizzling is judged from the layout, flags and format together: the
// same A8R8G8B8 record is swizzled on Xbox but not on PC, flags 0x10 alone are not swizzled, and
// DXT1 with no flags is not.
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
    // A format number with no name prints its number in parentheses; type 2 names a cube map.
    EXPECT_EQ(BitmapFormatName(5), "unknown (5)");
    EXPECT_EQ(BitmapTypeName(2), "cube map");
}

} // namespace
} // namespace vexlan
