// Structure BSP loading and mesh info.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

#include "bsp/BspRay.h"

#include "bsp/PolygonCut.h"
#include "bsp/SubmeshReshape.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::BspDesc;
using mapwriter::BspMaterialDesc;
using mapwriter::CMapWriter;
using mapwriter::ScenarioDesc;
using test::CTempDir;
using test::CTestContext;
using test::QuadMaterial;

// A map whose scenario holds the given BSPs; shaders 0 and 1 exist with one bitmap each.
struct BspMap {
    explicit BspMap(int32_t version = 7) : writer(version) {
        bitmap = mapwriter::AddBitmapTag(writer, "bitmaps\\wall");
        shader = mapwriter::AddShader(writer, "shaders\\wall", {bitmap});
    }
    void Open(const std::vector<BspDesc>& bsps) {
        ScenarioDesc scenario;
        scenario.bsps = bsps;
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(dir.File("m.map"));
        ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    }
    const CBspManager& Bsps() { return context.session.Map().Bsps(); }
    CTempDir dir;
    CTestContext context;
    CMapWriter writer;
    TagId bitmap = 0;
    TagId shader = 0;
};

// An upright quad across x = `x`, from (y0, z0) to (y1, z1).
BspMaterialDesc Wall(TagId shader, float x, float y0, float y1, float z0, float z1) {
    BspMaterialDesc material;
    material.shader = shader;
    material.vertices = {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}};
    material.triangles = {{0, 1, 2}, {0, 2, 3}};
    return material;
}

// The ray test that Go to and placing objects on the ground share: the nearest triangle met,
// from either side, within the reach asked for; triangles whose corners do not exist are not
// there, as in drawing.
TEST(BspRay, NearestTriangleOfEitherSideWithinReach) {
    BspMap m;
    BspDesc bsp;
    BspMaterialDesc broken = QuadMaterial(m.shader, -10, -10, 10, 10, 1);
    broken.triangles = {{0, 1, 7}, {0, 7, 3}}; // a corner past the four vertices
    bsp.lightmaps = {{QuadMaterial(m.shader, -10, -10, 10, 10, 0),
                      Wall(m.shader, 5, -10, 10, 0, 10), Wall(m.shader, 8, -10, 10, 0, 10)},
                     {broken}};
    m.Open({bsp});
    const CBsp& level = *m.Bsps().GetBsp(0);
    const struct {
        Vector3 origin, direction;
        float nearest, farthest;
        std::optional<float> distance;
        int submesh;
    } cases[] = {
        {{0, 0, 5}, {0, 0, -1}, 0, INFINITY, 5.0f, 0},         // the floor, not the broken quad
        {{0, 0, -3}, {0, 0, 1}, 0, INFINITY, 3.0f, 0},         // its back
        {{0, 0, 2}, {1, 0, 0}, 0, INFINITY, 5.0f, 1},          // the nearer wall of two
        {{9, 0, 2}, {-1, 0, 0}, 0, INFINITY, 1.0f, 2},         // from behind
        {{0, 0, 2}, {2, 0, 0}, 0, INFINITY, 2.5f, 1},          // in lengths of the direction
        {{0, 0, 2}, {1, 0, 0}, 0, 4.9f, std::nullopt, 0},      // out of reach
        {{0, 0, 2}, {1, 0, 0}, 5.5f, INFINITY, 8.0f, 2},       // past the nearest bound
        {{0, 20, 2}, {1, 0, 0}, 0, INFINITY, std::nullopt, 0}, // beside the walls
        {{0, 0, 0}, {1, 0, 0}, 0, INFINITY, 5.0f, 1},          // along the floor's plane: the wall
        {{0, 0, 2}, {0, 0, 0}, 0, INFINITY, std::nullopt, 0},  // no direction
        {{0, 0, 2}, {1, 0, 0}, 3, 2, std::nullopt, 0},         // an empty reach
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Format("(%g, %g, %g) along (%g, %g, %g)", c.origin.x, c.origin.y, c.origin.z,
                            c.direction.x, c.direction.y, c.direction.z));
        const auto hit = NearestHit(level, c.origin, c.direction, c.nearest, c.farthest);
        ASSERT_EQ(hit.has_value(), c.distance.has_value());
        if (!hit)
            continue;
        EXPECT_NEAR(hit->distance, *c.distance, 1e-5);
        EXPECT_EQ(hit->submesh, c.submesh);
    }
    EXPECT_TRUE(LineIsClear(level, {0, 0, 2}, {4, 0, 2}));
    EXPECT_FALSE(LineIsClear(level, {0, 0, 2}, {6, 0, 2}));
    EXPECT_FALSE(LineIsClear(level, {6, 0, 2}, {0, 0, 2}));
    EXPECT_TRUE(LineIsClear(level, {0, 0, 5}, {0, 0, 0})); // ends on the floor
    EXPECT_TRUE(LineIsClear(level, {1, 1, 1}, {1, 1, 1}));
}

TEST(BspLoading, EmptyListLoadsNothing) {
    BspMap m;
    m.Open({});
    EXPECT_EQ(m.Bsps().GetSubmeshCount(0), 0);
    const Vector3 centroid = m.Bsps().GetCentroid(0);
    EXPECT_EQ(centroid.x, 0.0f);
    EXPECT_EQ(centroid.z, 0.0f);
    EXPECT_EQ(m.Bsps().GetMeshInfo(0, 0), "No BSP loaded");
}

TEST(BspLoading, SubmeshesComeInLightmapThenMaterialOrder) {
    BspMap m;
    BspDesc bsp;
    for (int l = 0; l < 2; ++l) {
        bsp.lightmaps.emplace_back();
        for (int i = 0; i < (l == 0 ? 3 : 2); ++i) {
            const float x = static_cast<float>(10 * (l * 3 + i));
            bsp.lightmaps.back().push_back(QuadMaterial(m.shader, x, 0, x + 1, 1, 0));
        }
    }
    m.Open({bsp});
    ASSERT_EQ(m.Bsps().GetSubmeshCount(0), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(k).boxMin.x, static_cast<float>(10 * k));
    std::vector<std::string> loading;
    for (const LogLine& line : m.context.log.Lines()) {
        if (line.text.rfind("Loading Submesh", 0) == 0) {
            loading.push_back(line.text);
            EXPECT_EQ(line.tone, Tone::Step);
        }
    }
    EXPECT_EQ(loading, (std::vector<std::string>{"Loading Submesh[0]\n", "Loading Submesh[1]\n",
                                                 "Loading Submesh[2]\n", "Loading Submesh[3]\n",
                                                 "Loading Submesh[4]\n"}));
}

class BspVersionTest : public ::testing::TestWithParam<int32_t> {};

TEST_P(BspVersionTest, BoxesFitTheVerticesAndTheCentroidCountsEveryVertex) {
    BspMap m(GetParam());
    BspMaterialDesc material = QuadMaterial(m.shader, 100, 5, 200, 6, 7);
    material.vertices.push_back({150, 5.5f, 7, 0.25f, 0.75f}); // used by no triangle, still counted
    BspDesc bsp;
    bsp.lightmaps = {{material}};
    m.Open({bsp});
    ASSERT_EQ(m.Bsps().GetSubmeshCount(0), 1);
    const Submesh& submesh = m.Bsps().GetBsp(0)->GetSubmesh(0);
    EXPECT_FLOAT_EQ(submesh.boxMin.x, 100);
    EXPECT_FLOAT_EQ(submesh.boxMax.x, 200);
    EXPECT_FLOAT_EQ(submesh.boxMin.z, 7);
    EXPECT_FLOAT_EQ(submesh.U(4), 0.25f);
    EXPECT_FLOAT_EQ(submesh.V(4), 0.75f);
    EXPECT_FLOAT_EQ(m.Bsps().GetCentroid(0).x, 150);
    EXPECT_FLOAT_EQ(m.Bsps().GetCentroid(0).y, 5.5f);
    EXPECT_EQ(submesh.textureIndex, 0u); // the shader's bitmap is the first bitm tag
}

INSTANTIATE_TEST_SUITE_P(PcXboxAndReRelease, BspVersionTest, ::testing::Values(7, 5, 13));

TEST(BspLoading, TwoBspsGiveTwoNamesAndSwitch) {
    BspMap m;
    BspDesc first;
    first.path = "levels\\test\\first";
    first.lightmaps = {{QuadMaterial(m.shader, 0, 0, 1, 1, 0)}};
    BspDesc second;
    second.path = "levels\\test\\second";
    second.lightmaps = {
        {QuadMaterial(m.shader, 0, 0, 1, 1, 0), QuadMaterial(m.shader, 2, 2, 3, 3, 0)}};
    m.Open({first, second});
    EXPECT_EQ(m.Bsps().GetBspNames(),
              (std::vector<std::string>{"levels\\test\\first", "levels\\test\\second"}));
    EXPECT_EQ(m.Bsps().GetSubmeshCount(0), 1);
    EXPECT_EQ(m.Bsps().GetSubmeshCount(1), 2);
    EXPECT_EQ(m.Bsps().GetBspName(1), "levels\\test\\second");
    EXPECT_EQ(m.Bsps().GetBspName(2), "");
}

// Custom Edition maps hold their BSPs as PC maps do; their sbsp tags have no metadata address.
// (Maps of versions not read are refused before any BSP is looked at: see the map file tests.)
TEST(BspLoading, CustomEditionBspsLoadAsPcOnes) {
    BspMap m(609);
    BspDesc bsp;
    bsp.path = "levels\\test\\custom";
    bsp.lightmaps = {{QuadMaterial(m.shader, 0, 0, 1, 1, 0)}};
    m.Open({bsp});
    EXPECT_EQ(m.Bsps().GetBspNames(), std::vector<std::string>{"levels\\test\\custom"});
    ASSERT_EQ(m.Bsps().GetSubmeshCount(0), 1);
    EXPECT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(0).stride, kPcBspVertexSize);
    EXPECT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(0).Position(2).x, 1.0f);
    EXPECT_EQ(m.context.session.Map().File().Entries()[2].metaOffset, 0u); // the sbsp tag
}

TEST(BspLoading, TrianglesPastTheVerticesAreKeptButNeverFollowed) {
    BspMap m;
    BspMaterialDesc empty;
    empty.shader = m.shader;
    empty.triangles = {{0, 1, 2}};
    BspMaterialDesc reaching = QuadMaterial(m.shader, 0, 0, 1, 1, 0);
    reaching.triangles.push_back({0, 1, 9});
    BspDesc bsp;
    bsp.lightmaps = {{empty, reaching}};
    m.Open({bsp});
    EXPECT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(0).VertexCount(), 0u);
    EXPECT_FALSE(m.Bsps().GetBsp(0)->GetSubmesh(0).TriangleInRange(0));
    EXPECT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(1).TriangleCount(), 3u);
    EXPECT_TRUE(m.Bsps().GetBsp(0)->GetSubmesh(1).TriangleInRange(1));
    EXPECT_FALSE(m.Bsps().GetBsp(0)->GetSubmesh(1).TriangleInRange(2));
}

struct EndCase {
    const char* what;
    std::function<void(BspMap&)> end;
};

// Submeshes look into the open map's mapping. One kept past the end of its map reads as empty,
// so neither our code nor GL ever reads vertices or triangles of a mapping that is gone (or that
// the next map's mapping now occupies).
TEST(BspViews, ASubmeshOfAClosedOrReloadedMapIsNeverRead) {
    const std::vector<EndCase> cases = {
        {"close", [](BspMap& m) { m.context.session.Close(); }},
        {"reload", [](BspMap& m) { ASSERT_TRUE(m.context.session.Reload()); }},
        {"open again", [](BspMap& m) { ASSERT_TRUE(m.context.session.Open(m.dir.File("m.map"))); }},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        BspMap m;
        BspDesc bsp;
        bsp.lightmaps = {{QuadMaterial(m.shader, 0, 0, 1, 1, 0)}};
        m.Open({bsp});
        ASSERT_EQ(m.Bsps().GetSubmeshCount(0), 1);
        const Submesh kept = m.Bsps().GetBsp(0)->GetSubmesh(0);
        ASSERT_EQ(kept.VertexCount(), 4u);
        ASSERT_EQ(kept.DrawableTriangles().size(), 6u);
        c.end(m);
        EXPECT_EQ(kept.vertexBytes.data(), nullptr);
        EXPECT_EQ(kept.VertexCount(), 0u);
        EXPECT_EQ(kept.TriangleCount(), 0u);
        EXPECT_TRUE(kept.DrawableTriangles().empty());
        EXPECT_TRUE(kept.DrawableEdges().empty());
        EXPECT_TRUE(kept.DrawablePoints().empty());
        if (m.Bsps().GetSubmeshCount(0) == 1) { // the map open again reads its own, live views
            EXPECT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(0).VertexCount(), 4u);
        }
    }
}

TEST(BspLoading, UnknownShaderKeepsItsIdAsTextureIndex) {
    BspMap m;
    BspDesc bsp;
    bsp.lightmaps = {{QuadMaterial(0xDEADBEEF, 0, 0, 1, 1, 0)}};
    m.Open({bsp});
    EXPECT_EQ(m.Bsps().GetBsp(0)->GetSubmesh(0).textureIndex, 0xDEADBEEFu);
}

TEST(BspLoading, LightmapBitmapIsNamed) {
    BspMap m;
    const TagId light = mapwriter::AddBitmapTag(m.writer, "bitmaps\\light");
    BspDesc bsp;
    bsp.lightmap = light;
    m.Open({bsp});
    const CLoadedMap& map = m.context.session.Map();
    EXPECT_EQ(m.Bsps().GetBsp(0)->LightmapTag(), light);
    EXPECT_EQ(map.BitmapsUsed().Of(map.Tags().IndexOf(light)), BitmapUse::Lightmap);
}

// Each material keeps its lightmap's bitmap index; a lit PC material also its lightmap vertices,
// which follow its rendered ones, when their count is that of the rendered ones. Xbox maps pack
// theirs in a layout that is not read.
TEST(BspLoading, MaterialsKeepTheirLightmapAndItsVertices) {
    for (int32_t version : {7, 5, 13}) {
        SCOPED_TRACE(version);
        BspMap m(version);
        BspMaterialDesc lit = QuadMaterial(m.shader, 0, 0, 1, 1, 0);
        for (size_t v = 0; v < lit.vertices.size(); ++v)
            lit.vertices[v].lu = 0.125f * static_cast<float>(v), lit.vertices[v].lv = 0.75f;
        lit.lightmapVertices = true;
        BspMaterialDesc miscounted = lit;
        miscounted.lightmapCountOverride = 3;
        BspDesc bsp;
        bsp.lightmaps = {{lit, miscounted}, {QuadMaterial(m.shader, 2, 0, 3, 1, 0)}};
        bsp.lightmapIndices = {2, -1};
        m.Open({bsp});
        ASSERT_FALSE(m.context.log.Has(Tone::Failure)) << m.context.log.Text();
        const CBsp& loaded = *m.Bsps().GetBsp(0);
        ASSERT_EQ(loaded.SubmeshCount(), 3);
        const Submesh& first = loaded.GetSubmesh(0);
        EXPECT_EQ(first.lightmapIndex, 2);
        EXPECT_EQ(first.lightmapVertexCount, 4);
        EXPECT_EQ(first.HasLightmapVertices(), version != 5);
        for (size_t v = 0; version != 5 && v < 4; ++v) {
            EXPECT_EQ(first.LightmapU(v), 0.125f * static_cast<float>(v));
            EXPECT_EQ(first.LightmapV(v), 0.75f);
        }
        EXPECT_EQ(first.Position(3).y, 1.0f); // the rendered vertices are as they were
        EXPECT_EQ(loaded.GetSubmesh(1).lightmapIndex, 2);
        EXPECT_FALSE(loaded.GetSubmesh(1).HasLightmapVertices());
        EXPECT_EQ(loaded.GetSubmesh(2).lightmapIndex, kNoLightmap);
        EXPECT_FALSE(loaded.GetSubmesh(2).HasLightmapVertices());
    }
}

TEST(BspLoading, BlocksOutsideTheFileAreSkippedWithOneRedLine) {
    BspMap m;
    BspDesc bsp;
    bsp.lightmaps = {
        {QuadMaterial(m.shader, 0, 0, 1, 1, 0), QuadMaterial(m.shader, 5, 5, 6, 6, 0)}};
    m.Open({bsp});
    ASSERT_FALSE(m.context.log.Has(Tone::Failure));
    // Give the second material a vertex count that cannot fit the file, and reopen.
    std::vector<uint8_t> bytes = test::ReadFileBytes(m.dir.File("m.map"));
    size_t secondMaterial = 0;
    for (size_t at = 0; at + 0x100 <= bytes.size(); at += 4) {
        if (LoadAt<uint32_t>(bytes.data(), at + 0x0C) == m.shader &&
            LoadAt<uint32_t>(bytes.data(), at + 0xB4) == 4)
            secondMaterial = at; // the last match is the second material
    }
    ASSERT_NE(secondMaterial, 0u);
    StoreAt<uint32_t>(bytes.data(), secondMaterial + 0xB4, 0x40000000);
    test::WriteFileBytes(m.dir.File("m.map"), bytes);
    CTestContext again;
    ASSERT_TRUE(again.session.Open(m.dir.File("m.map")));
    ASSERT_EQ(again.session.Map().Bsps().GetSubmeshCount(0), 2);
    EXPECT_EQ(again.session.Map().Bsps().GetBsp(0)->GetSubmesh(0).VertexCount(), 4u);
    EXPECT_EQ(again.session.Map().Bsps().GetBsp(0)->GetSubmesh(1).VertexCount(), 0u);
    size_t red = 0;
    for (const LogLine& line : again.log.Lines())
        red += line.tone == Tone::Failure;
    EXPECT_EQ(red, 1u);
}

// A re-release BSP keeps the vertices of a material whose vertex address is 0 in its vertex block
// (the compiled header's +0x04 size, +0x08 offset), at the material's rendered (+0xB8) and
// lightmap (+0xCC) offsets; a material with an address keeps them where version 7 does. Offsets
// that run past the block leave the material without vertices, with one red line.
TEST(BspLoading, ReReleaseVerticesComeFromTheVertexBlock) {
    BspMap m(13);
    BspMaterialDesc inBlock = QuadMaterial(m.shader, 0, 0, 1, 1, 2);
    inBlock.lightmapVertices = true;
    for (size_t v = 0; v < inBlock.vertices.size(); ++v)
        inBlock.vertices[v].lu = 0.25f * static_cast<float>(v);
    BspMaterialDesc inData = QuadMaterial(m.shader, 5, 5, 7, 7, 3);
    inData.inBspData = true;
    inData.lightmapVertices = true;
    BspMaterialDesc last = QuadMaterial(m.shader, 10, 10, 11, 11, 4);
    BspDesc bsp;
    bsp.lightmaps = {{inBlock, inData, last}};
    bsp.lightmapIndices = {0};
    m.Open({bsp});
    ASSERT_FALSE(m.context.log.Has(Tone::Failure)) << m.context.log.Text();
    const CBsp& loaded = *m.Bsps().GetBsp(0);
    ASSERT_EQ(loaded.SubmeshCount(), 3);
    const std::vector<uint8_t> bytes = test::ReadFileBytes(m.dir.File("m.map"));
    // The scenario's list names the BSP; its compiled header names the vertex block.
    const CMapFile& map = m.context.session.Map().File();
    const TagEntry& scenario = map.Entries().back();
    const uint32_t list = LoadAt<uint32_t>(bytes.data(), scenario.metaOffset + 0x5A8) - map.Magic();
    const uint32_t bspAt = LoadAt<uint32_t>(bytes.data(), list);
    const uint32_t blockSize = LoadAt<uint32_t>(bytes.data(), bspAt + 4);
    const uint32_t blockAt = LoadAt<uint32_t>(bytes.data(), bspAt + 8);
    ASSERT_GT(blockSize, 0u);
    const Submesh& first = loaded.GetSubmesh(0);
    EXPECT_GE(first.vertexOffset, blockAt);
    EXPECT_LE(first.vertexOffset + 4 * 56, uint64_t{blockAt} + blockSize);
    EXPECT_EQ(first.Position(2).x, 1.0f);
    EXPECT_EQ(first.Position(2).z, 2.0f);
    ASSERT_TRUE(first.HasLightmapVertices());
    EXPECT_EQ(first.LightmapU(3), 0.75f);
    const Submesh& second = loaded.GetSubmesh(1);
    EXPECT_TRUE(second.vertexOffset < blockAt || second.vertexOffset >= blockAt + blockSize);
    EXPECT_EQ(second.Position(2).x, 7.0f);
    EXPECT_TRUE(second.HasLightmapVertices());
    EXPECT_EQ(loaded.GetSubmesh(2).Position(0).z, 4.0f);

    // The last material's rendered offset pushed past the block's end.
    std::vector<uint8_t> broken = bytes;
    bool moved = false;
    for (size_t at = 0; at + 0x100 <= broken.size() && !moved; at += 4) {
        if (LoadAt<uint32_t>(broken.data(), at + 0x0C) == m.shader &&
            LoadAt<uint32_t>(broken.data(), at + 0xB4) == 4 &&
            LoadAt<uint32_t>(broken.data(), at + 0xB8) == 4 * 56) {
            StoreAt<uint32_t>(broken.data(), at + 0xB8, blockSize - 56);
            moved = true;
        }
    }
    ASSERT_TRUE(moved);
    test::WriteFileBytes(m.dir.File("broken.map"), broken);
    CTestContext again;
    ASSERT_TRUE(again.session.Open(m.dir.File("broken.map")));
    EXPECT_EQ(again.session.Map().Bsps().GetBsp(0)->GetSubmesh(2).VertexCount(), 0u);
    EXPECT_EQ(again.session.Map().Bsps().GetBsp(0)->GetSubmesh(0).VertexCount(), 4u);
    std::vector<std::string> red;
    for (const LogLine& line : again.log.Lines())
        if (line.tone == Tone::Failure)
            red.push_back(line.text);
    EXPECT_EQ(red, std::vector<std::string>{Format(
                       "Skipped submesh vertices: 4 vertices at +0x%X run past the BSP's vertex "
                       "block (%u bytes at 0x%X).\n",
                       blockSize - 56, blockSize, blockAt)});
}

TEST(BspLoading, EachScenarioStartsTheBspListAfresh) {
    BspMap m;
    BspDesc first;
    first.path = "levels\\a\\a";
    first.lightmaps = {{QuadMaterial(m.shader, 0, 0, 1, 1, 0)}};
    ScenarioDesc one;
    one.bsps = {first, first};
    mapwriter::AddScenario(m.writer, "levels\\a\\a", one);
    BspDesc last;
    last.path = "levels\\b\\b";
    m.Open({last});
    EXPECT_EQ(m.Bsps().GetBspNames(), std::vector<std::string>{"levels\\b\\b"});
    EXPECT_EQ(m.Bsps().GetBspCount(), 1);
}

// A BSP's clusters read back as they were written; data that does not agree (a leaf naming a
// cluster that is not there, rows too short for the clusters) is not used, and a collision BSP
// whose nodes lead in a circle or to planes that are not there finds no leaf, without reading
// past anything.
TEST(BspClusters, WrittenDataReadsBackAndBrokenDataIsNotUsed) {
    using Data = mapwriter::ClusterData;
    // Two rooms split at x = 0: node 0 sends x >= 0 to leaf 1, the rest to leaf 0.
    const Data good{{{0, 0x80000000u, 0x80000001u}},
                    {{1, 0, 0, 0}},
                    {0, 1},
                    {{0, 1}, {2, 3}},
                    {0x01, 0, 0, 0, 0x03, 0, 0, 0},
                    4};
    struct Case {
        const char* what;
        std::function<void(Data&)> spoil;
        bool usable;
        std::optional<uint32_t> leafAtRight;
    };
    const Case cases[] = {
        {"as written", [](Data&) {}, true, 1u},
        {"a leaf names cluster 5 of 2", [](Data& d) { d.leafClusters[1] = 5; }, false, 1u},
        {"rows too short", [](Data& d) { d.visibility.resize(5); }, false, 1u},
        {"nodes in a circle", [](Data& d) { d.nodes[0].front = 0; }, true, std::nullopt},
        {"a plane that is not there", [](Data& d) { d.nodes[0].plane = 7; }, true, std::nullopt},
        {"a node that is not there", [](Data& d) { d.nodes[0].front = 9; }, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BspMap map;
        BspDesc bsp;
        bsp.lightmaps = {
            {QuadMaterial(map.shader, -5, -5, 0, 5, 0), QuadMaterial(map.shader, 0, -5, 5, 5, 0)}};
        bsp.clusters = {{{-5, -5, -1}, {0, 5, 5}}, {{0, -5, -1}, {5, 5, 5}}};
        Data data = good;
        c.spoil(data);
        bsp.clusterData = data;
        map.Open({bsp});
        const CBspClusters& clusters = map.Bsps().GetBsp(0)->Clusters();
        EXPECT_EQ(clusters.Usable(), c.usable);
        EXPECT_EQ(clusters.LeafAt({3, 0, 1}), c.leafAtRight);
        EXPECT_EQ(clusters.ClusterAt({3, 0, 1}), c.usable && c.leafAtRight ? 1 : -1);
        if (c.usable && c.leafAtRight) {
            EXPECT_EQ(clusters.ClusterAt({-3, 0, 1}), 0);
            EXPECT_TRUE(clusters.Sees(1, 0));
            EXPECT_FALSE(clusters.Sees(0, 1));
            EXPECT_EQ(clusters.ClusterOfSurface(0), 0);
            EXPECT_EQ(clusters.ClusterOfSurface(3), 1);
        }
    }
    // Xbox maps: no cluster layout is read.
    BspMap xbox(5);
    BspDesc bsp;
    bsp.lightmaps = {{QuadMaterial(xbox.shader, -5, -5, 5, 5, 0)}};
    bsp.clusters = {{{-5, -5, -1}, {5, 5, 5}}};
    xbox.Open({bsp});
    EXPECT_FALSE(xbox.Bsps().GetBsp(0)->Clusters().Usable());
    EXPECT_EQ(xbox.Bsps().GetBsp(0)->Clusters().ClusterAt({0, 0, 1}), -1);
}

TEST(MeshInfo, TriangleCountThenShaderDescription) {
    for (int32_t version : {7, 5}) {
        BspMap m(version);
        BspMaterialDesc material = QuadMaterial(m.shader, 0, 0, 1, 1, 0);
        material.triangles.assign(120, {0, 1, 2});
        BspDesc bsp;
        bsp.lightmaps = {{material}};
        m.Open({bsp});
        const CBspManager& bsps = m.Bsps();
        EXPECT_EQ(bsps.GetMeshInfo(0, 0),
                  "Triangle Count: 120\r\n" + m.context.session.Map().Tags().TagInfoText(m.shader));
        EXPECT_EQ(bsps.GetMeshInfo(0, -1), "Vexlan Error:  Invalid Mesh");
        EXPECT_EQ(bsps.GetMeshInfo(0, 1), "Vexlan Error:  Invalid Mesh");
    }
}

// ---- Vertices moved by an import ----

// A PC submesh of `vertices`, each with a normal up, a tangent along x and a binormal along -y (a
// left-handed frame), and `triangles`, held in copies of their own.
Submesh FramedSubmesh(const std::vector<Vector3>& vertices,
                      const std::vector<uint16_t>& triangles) {
    std::vector<uint8_t> bytes(vertices.size() * kPcBspVertexSize, 0);
    for (size_t v = 0; v < vertices.size(); ++v) {
        uint8_t* record = bytes.data() + v * kPcBspVertexSize;
        const float values[12] = {
            vertices[v].x, vertices[v].y, vertices[v].z, 0, 0, 1, 0, -1, 0, 1, 0, 0};
        std::memcpy(record, values, sizeof values);
        StoreAt<float>(record, 0x30, 0.25f * static_cast<float>(v)); // u, kept
    }
    Submesh submesh;
    submesh.vertexBytes = CMapView(bytes);
    std::vector<uint8_t> indices(triangles.size() * 2);
    std::memcpy(indices.data(), triangles.data(), indices.size());
    submesh.indices = CMapArray<uint16_t>(CMapView(indices));
    return submesh;
}

bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

Vector3 Triple(const std::vector<uint8_t>& records, size_t vertex, size_t at) {
    const uint8_t* p = records.data() + vertex * kPcBspVertexSize + at;
    return {LoadAt<float>(p, 0), LoadAt<float>(p, 4), LoadAt<float>(p, 8)};
}

TEST(SubmeshReshape, MovedVerticesFaceTheirTrianglesAndKeepTheirFrameSquare) {
    // A flat square of two triangles; corner 2 rises by 2.
    const Submesh flat =
        FramedSubmesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    const std::vector<uint8_t> before(flat.vertexBytes.data(),
                                      flat.vertexBytes.data() + flat.vertexBytes.size());
    const std::vector<uint8_t> after = ReshapedVertices(flat, MapLayout::Pc, {{2, {1, 1, 2}}});
    ASSERT_EQ(after.size(), before.size());
    // Corner 2 lies in both triangles: (0,1,2) faces (-2, 0, 1), (0,2,3) faces (0, -2, 1).
    const Vector3 normal = Triple(after, 2, 0x0C);
    const Vector3 expected = Normalise({-2, -2, 2});
    EXPECT_NEAR(normal.x, expected.x, 1e-6);
    EXPECT_NEAR(normal.y, expected.y, 1e-6);
    EXPECT_NEAR(normal.z, expected.z, 1e-6);
    const Vector3 binormal = Triple(after, 2, 0x18);
    const Vector3 tangent = Triple(after, 2, 0x24);
    EXPECT_NEAR(Dot(tangent, normal), 0.0f, 1e-6);
    EXPECT_NEAR(Length(tangent), 1.0f, 1e-6);
    EXPECT_GT(tangent.x, 0.7f); // still mostly along x
    // The binormal is square to both and keeps the frame's hand (pointing to -y).
    EXPECT_NEAR(Dot(binormal, normal), 0.0f, 1e-6);
    EXPECT_NEAR(Dot(binormal, tangent), 0.0f, 1e-6);
    EXPECT_LT(binormal.y, 0.0f);
    // Every other byte, and every other vertex, as it was.
    for (size_t i = 0; i < after.size(); ++i) {
        const size_t vertex = i / kPcBspVertexSize, at = i % kPcBspVertexSize;
        if (vertex == 2 && at < 0x30)
            continue;
        ASSERT_EQ(after[i], before[i]) << "vertex " << vertex << " byte " << at;
    }
    EXPECT_TRUE(Same(Triple(after, 2, 0), {1, 1, 2}));
}

// Two submeshes meet along x = 1 and both move the corner they share at (1, 1): the corner's copies
// get one normal, from all three triangles around it in either submesh; a third submesh's vertex
// at that place, not moved, takes it too; vertices elsewhere keep theirs.
TEST(SubmeshReshape, SeamsBetweenSubmeshesStaySmooth) {
    const Submesh left =
        FramedSubmesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    const Submesh right =
        FramedSubmesh({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, {0, 1, 2, 0, 2, 3});
    const Submesh post = FramedSubmesh({{1, 1, 2}, {1, 1, 5}, {1, 2, 5}}, {0, 1, 2});
    const std::vector<std::vector<uint8_t>> after = ReshapedSubmeshes(
        {&left, &right, &post}, MapLayout::Pc, {{{2, {1, 1, 2}}}, {{3, {1, 1, 2}}}, {}});
    ASSERT_EQ(after.size(), 3u);
    // Faces (0, -2, 1) and (-2, 0, 1) on the left, (2, -2, 1) on the right; the post's triangle
    // stands on its edge: (0, 0, 3) x (0, 1, 3) = (-3, 0, 0).
    const Vector3 expected = Normalise({-3, -4, 3});
    for (const Vector3 normal :
         {Triple(after[0], 2, 0x0C), Triple(after[1], 3, 0x0C), Triple(after[2], 0, 0x0C)}) {
        EXPECT_NEAR(normal.x, expected.x, 1e-6);
        EXPECT_NEAR(normal.y, expected.y, 1e-6);
        EXPECT_NEAR(normal.z, expected.z, 1e-6);
    }
    EXPECT_TRUE(Same(Triple(after[0], 2, 0x0C), Triple(after[1], 3, 0x0C)));
    EXPECT_TRUE(Same(Triple(after[1], 0, 0x0C), {0, 0, 1}));
    EXPECT_TRUE(Same(Triple(after[2], 1, 0x0C), {0, 0, 1}));
}

TEST(SubmeshReshape, NormalsFaceTheWayTheStoredOnesDoAndXboxVerticesKeepTheirs) {
    // Triangles turned the other way round than their stored normals (up): still up after.
    const Submesh flat =
        FramedSubmesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 2, 1, 0, 3, 2});
    const std::vector<uint8_t> pc = ReshapedVertices(flat, MapLayout::Pc, {{0, {0, 0, 0.5f}}});
    EXPECT_GT(Triple(pc, 0, 0x0C).z, 0.5f);
    const std::vector<uint8_t> xbox = ReshapedVertices(flat, MapLayout::Xbox, {{0, {0, 0, 0.5f}}});
    EXPECT_TRUE(Same(Triple(xbox, 0, 0), {0, 0, 0.5f}));
    EXPECT_TRUE(Same(Triple(xbox, 0, 0x0C), {0, 0, 1}));
    // A move of a vertex that does not exist changes nothing.
    const std::vector<uint8_t> none = ReshapedVertices(flat, MapLayout::Pc, {{9, {5, 5, 5}}});
    EXPECT_EQ(none, std::vector<uint8_t>(flat.vertexBytes.data(),
                                         flat.vertexBytes.data() + flat.vertexBytes.size()));
}

TEST(SubmeshReshape, OnlyMovesBeyondFloatNoiseCount) {
    EXPECT_FALSE(PositionMoved({1000, 0.001f, 5}, {1000.0001f, 0.001f, 5}));
    EXPECT_TRUE(PositionMoved({1000, 0.001f, 5}, {1000.01f, 0.001f, 5}));
    EXPECT_FALSE(PositionMoved({0.1234567f, 0, 0}, {0.123457f, 0, 0})); // OBJ's six decimals
    EXPECT_TRUE(PositionMoved({0, 0, 0}, {0, 0, 1e-5f}));
    EXPECT_TRUE(PositionMoved({0, 0, 0}, {0, 0, std::nanf("")}));
}

// ---- Polygons cut into triangles ----

struct PolygonCase {
    const char* what;
    std::vector<Vector3> corners;
    float area; // seen from the side it faces
};

class PolygonCuts : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(PolygonCuts, CoverThePolygonTurningItsWay) {
    const PolygonCase& c = GetParam();
    const auto triangles = CutPolygon(c.corners);
    ASSERT_EQ(triangles.size(), c.corners.size() - 2);
    Vector3 facing{};
    for (size_t i = 0; i < c.corners.size(); ++i)
        facing = facing + Cross(c.corners[i], c.corners[(i + 1) % c.corners.size()]);
    facing = Normalise(facing);
    float area = 0;
    for (const auto& t : triangles) {
        const Vector3 a = c.corners[t[0]], b = c.corners[t[1]], d = c.corners[t[2]];
        const float turned = Dot(Cross(b - a, d - a), facing) / 2;
        EXPECT_GT(turned, 0.0f) << "a triangle turned against the polygon";
        area += turned;
    }
    EXPECT_NEAR(area, c.area, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PolygonCuts,
    ::testing::Values(PolygonCase{"Square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 1},
                      PolygonCase{"ConcaveQuad", {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 3, 0}}, 4},
                      PolygonCase{
                          "LShapeStandingUp",
                          {{0, 0, 0}, {0, 4, 0}, {0, 4, 1}, {0, 1, 1}, {0, 1, 3}, {0, 0, 3}},
                          6},
                      PolygonCase{"StarTurnedClockwise",
                                  {{0, 3, 0},
                                   {1, 1, 0},
                                   {3, 1, 0},
                                   {1.5f, -0.5f, 0},
                                   {2, -3, 0},
                                   {0, -1.5f, 0},
                                   {-2, -3, 0},
                                   {-1.5f, -0.5f, 0},
                                   {-3, 1, 0},
                                   {-1, 1, 0}},
                                  14.5f}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(PolygonCut, DegenerateAndHugePolygonsAreFanned) {
    EXPECT_TRUE(CutPolygon({{0, 0, 0}, {1, 0, 0}}).empty());
    // All corners on one line: no ear, a fan all the same.
    EXPECT_EQ(CutPolygon({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}).size(), 2u);
    std::vector<Vector3> circle;
    for (int i = 0; i < 1000; ++i)
        circle.push_back({std::cos(i * 0.00628f), std::sin(i * 0.00628f), 0});
    const auto fan = CutPolygon(circle);
    ASSERT_EQ(fan.size(), 998u);
    EXPECT_EQ(fan[0], (std::array<uint32_t, 3>{0, 1, 2}));
}

} // namespace
} // namespace vexlan
