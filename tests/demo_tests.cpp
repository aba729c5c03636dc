// The generated demo level: it opens cleanly, holds every kind of object and texture, and shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "common/Colours.h"
#include "demo/CanyonGeometry.h"
#include "demo/CanyonLevel.h"
#include "demo/Lighting.h"
#include "demo/ModelBuilder.h"
#include "session/GoTo.h"
#include "support/GlContext.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using test::CTempDir;
using test::CTestContext;

class Demo : public test::CGlTest {
protected:
    // The level's light takes a while to bake: it is made once for the tests of the suite.
    static void SetUpTestSuite() {
        level_ = std::make_unique<demo::CanyonLevelData>(demo::MakeCanyonLevel());
    }
    static void TearDownTestSuite() { level_.reset(); }
    static const demo::CanyonLevelData& Level() { return *level_; }

    void Write(int32_t version, bool storedBlocks = true) {
        context.reset(); // lets go of the map written before
        mapwriter::CMapWriter writer(version);
        demo::BuildCanyon(writer, Level());
        writer.Write(dir.File("canyon.map"));
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
        context = std::make_unique<test::CGlTestContext>(dir.Path().string(), storedBlocks);
        ASSERT_TRUE(context->session.Open(dir.File("canyon.map")));
    }
    // The texture entry of the bitmap tag with this path.
    size_t TextureNamed(const std::string& name) const {
        const CTextureManager& textures = context->session.Map().Textures();
        for (size_t i = 0; i < textures.Count(); ++i)
            if (textures.Entry(i).name == name)
                return i;
        ADD_FAILURE() << "no bitmap " << name;
        return 0;
    }
    // The colour at the middle of a frame drawn from `eye` towards `at`, summed over a small
    // square.
    std::array<int, 3> CentreSeen(Vector3 eye, Vector3 at, RenderMode mode = RenderMode::Lit) {
        context->session.Camera().Camera().Set(eye, at, {0, 0, 1});
        context->session.Scene().SetRenderMode(mode);
        context->frame.Frame();
        const std::vector<uint8_t> pixels = gl.ReadPixels();
        std::array<int, 3> sum{};
        for (size_t y = 73; y < 78; ++y)
            for (size_t x = 98; x < 103; ++x)
                for (size_t c = 0; c < 3; ++c)
                    sum[c] += pixels[(y * 200 + x) * 4 + c];
        for (int& channel : sum)
            channel /= 25;
        return sum;
    }

    CTempDir dir;
    std::unique_ptr<test::CGlTestContext> context;

private:
    static std::unique_ptr<demo::CanyonLevelData> level_;
};

std::unique_ptr<demo::CanyonLevelData> Demo::level_;

int Difference(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST_F(Demo, OpensCleanlyWithEveryClassAndTexture) {
    for (int32_t version : {7, 5, 609}) {
        SCOPED_TRACE(version);
        Write(version);
        EXPECT_FALSE(context->log.Has(Tone::Failure));
        EXPECT_TRUE(context->messages.shown.empty());
        for (ObjectClass c : kPlacedClasses)
            EXPECT_GT(context->session.Map().Scenario().GetObjectCount(c), 0) << LabelOf(c);
        std::set<std::string> flagNames; // every flag type once
        for (int i = 0; i < context->session.Map().Scenario().GetObjectCount(ObjectClass::MpFlags);
             ++i) {
            const std::string text =
                *context->session.Map().Scenario().GetSelectionInfoText(ObjectClass::MpFlags, i);
            const size_t line = text.rfind("\r\n") + 2;
            flagNames.insert(text.substr(line, text.rfind("  #") - line));
        }
        EXPECT_EQ(flagNames.size(), 9u);
        EXPECT_EQ(flagNames.count("Hill"), 1u);
        const CTextureManager& textures = context->session.Map().Textures();
        std::set<int> formats;
        for (size_t i = 0; i < textures.Count(); ++i) {
            const auto decoded = textures.Decode(i, 0);
            ASSERT_TRUE(decoded.has_value()) << textures.Entry(i).name;
            EXPECT_EQ(std::count(decoded->pixels.begin(), decoded->pixels.end(), kMissingPixel), 0);
            formats.insert(textures.Entry(i).Record(0).format);
        }
        EXPECT_EQ(formats, (std::set<int>{6, 11, 14, 15, 16}));
        EXPECT_GE(context->session.Map().Bsps().GetBspCount(), 2);
        int triangles = 0;
        const CBsp& bsp = *context->session.Map().Bsps().GetBsp(0);
        for (int k = 0; k < bsp.SubmeshCount(); ++k)
            triangles += static_cast<int>(bsp.GetSubmesh(k).TriangleCount());
        EXPECT_GT(triangles, 20000);
    }
}

// Every model is placed once, before the objects, and the weapon's first-person model comes right
// after it: each placed object still shows the model it names.
TEST_F(Demo, EveryObjectShowsItsOwnModel) {
    for (int32_t version : {7, 5, 609}) {
        SCOPED_TRACE(version);
        Write(version);
        const CScenario& scenario = context->session.Map().Scenario();
        for (ObjectClass c :
             {ObjectClass::Vehicles, ObjectClass::Scenery, ObjectClass::Weapons,
              ObjectClass::Equipment, ObjectClass::SpDevices, ObjectClass::Bipeds}) {
            for (int i = 0; i < scenario.GetObjectCount(c); ++i) {
                const CModel* model = scenario.GetModel(c, i);
                ASSERT_NE(model, nullptr) << LabelOf(c) << " " << i;
                EXPECT_EQ(model->Name(),
                          context->session.Map().Tags().TagNameOf(scenario.GetPaletteTag(c, i)));
            }
        }
        const std::set<std::string> spawned = {"weapons\\assault rifle\\assault rifle",
                                               "powerups\\health pack\\health pack"};
        for (int i = 0; i < scenario.GetObjectCount(ObjectClass::MpEquipment); ++i) {
            const CModel* model = scenario.GetModel(ObjectClass::MpEquipment, i);
            ASSERT_NE(model, nullptr) << i;
            EXPECT_EQ(spawned.count(model->Name()), 1u) << model->Name();
        }
    }
}

TEST_F(Demo, ObjectsStandOnTheTerrain) {
    Write(7);
    ObjectPlacement p;
    p = context->session.Map().Scenario().GetPlacement(ObjectClass::Vehicles, 0);
    EXPECT_NEAR(p.z, Level().terrain.HeightAt(p.x, p.y), 1e-4);
    EXPECT_GT(context->session.Map().Scenario().GetObjectCount(ObjectClass::MpFlags), 8);
}

// Go to on every placement of the demo level, from the camera an open gives and from the
// opposite heading, puts the camera where the object is seen: with every object drawn as a solid
// box, a render from there shows the selected object's yellow at the view's centre, which turns
// to another colour when the object is no longer selected. (From the classic Go to, behind a
// canyon wall, the centre showed rock.)
TEST_F(Demo, GoToSeesEveryPlacement) {
    Write(7);
    CSession& session = context->session;
    struct Shot {
        PlacementRef object;
        CameraPose pose;
        float farthest; // where the object would no longer be drawn as itself
    };
    std::vector<Shot> shots;
    for (bool turned : {false, true}) {
        for (ObjectClass c : kPlacedClasses) {
            for (int i = 0; i < session.Map().Scenario().GetObjectCount(c); ++i) {
                session.ResetCamera();
                CCamera& camera = session.Camera().Camera();
                if (turned) { // looking the other way, from the other side
                    const Vector3 eye = camera.GetPosition(), at = camera.GetViewPoint();
                    camera.Set(at + (at - eye), at, {0, 0, 1});
                }
                ASSERT_TRUE(GoToObject(session.Document(), session.Settings(), camera, {c, i}));
                const CSettings& settings = session.Settings();
                shots.push_back(
                    {{c, i},
                     {camera.GetPosition(), camera.GetViewPoint()},
                     std::min(settings.GetDrawDistance(c), settings.GetOverallDrawDistance())});
            }
        }
    }
    EXPECT_GT(shots.size(), 150u);
    // Every model a solid box in the object's colour, beyond its (zero) draw distance.
    SettingsRecord record;
    session.Settings().CopyRecord(record);
    record.vehicleDistance = record.sceneryDistance = record.weaponDistance = 0;
    record.equipmentDistance = record.devicesDistance = record.bipedsDistance = 0;
    ASSERT_TRUE(session.Settings().Apply(record));
    context->frame.Setup(session.Settings().GetOverallDrawDistance());
    // The colour most of a small square at the view's centre shows: the selected object's axis
    // lines, one pixel wide, run through the middle of a tree's box.
    const auto centre = [this] {
        const std::vector<uint8_t> pixels = gl.ReadPixels();
        std::map<std::array<int, 3>, int> seen;
        for (size_t y = 73; y < 78; ++y)
            for (size_t x = 98; x < 103; ++x) {
                const size_t at = (y * 200 + x) * 4;
                ++seen[{pixels[at], pixels[at + 1], pixels[at + 2]}];
            }
        return std::max_element(seen.begin(), seen.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    for (const Shot& shot : shots) {
        SCOPED_TRACE(ObjectName(shot.object));
        session.Camera().Camera().Set(shot.pose.eye, shot.pose.at, {0, 0, 1});
        session.Document().SetEditMode(shot.object.objectClass);
        session.Document().Select(shot.object.index);
        context->frame.Frame();
        const std::array<int, 3> selected = centre();
        // The selection's yellow, as lit on a box's face: red and green alike, no blue.
        EXPECT_NEAR(selected[0], selected[1], 2);
        EXPECT_LE(selected[2], 2);
        EXPECT_GE(selected[0], 90);
        session.Document().SetEditMode(ObjectClass::None);
        context->frame.Frame();
        EXPECT_NE(centre(), selected);
        // Near enough for the class's models to be drawn, and not inside the object.
        const float distance = Length(shot.pose.at - shot.pose.eye);
        EXPECT_LT(distance, std::max(3.5f, shot.farthest));
        EXPECT_GE(distance, 2.9f);
    }
}

TEST_F(Demo, TexturedMeshRenderIsNotMostlyBackground) {
    for (int32_t version : {7, 609}) {
        SCOPED_TRACE(version);
        Write(version);
        context->frame.Setup(100);
        context->frame.Frame();
        const std::vector<uint8_t> pixels = gl.ReadPixels();
        size_t lit = 0;
        std::set<uint32_t> colours;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
            const uint32_t rgb = pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2];
            lit += rgb != 0;
            colours.insert(rgb & 0xF0F0F0);
        }
        EXPECT_GT(lit, pixels.size() / 4 * 7 / 10);
        EXPECT_GT(colours.size(), 20u);
    }
}

// DXT textures drawn as stored give the pictures of the decoded ones but for the rounding of
// their colours: under 1/255 on average in each channel, never more than 2/255 in a pixel.
TEST_F(Demo, StoredDxtTexturesDrawAsTheDecodedOnes) {
    for (int32_t version : {7, 5, 609}) {
        for (int mode : {3, 4}) {
            SCOPED_TRACE(testing::Message() << "version " << version << ", mode " << mode);
            std::vector<uint8_t> pictures[2];
            for (const bool blocks : {true, false}) {
                Write(version, blocks);
                context->session.Scene().SetRenderMode(static_cast<RenderMode>(mode));
                context->frame.Setup(100);
                context->frame.Frame();
                pictures[blocks ? 0 : 1] = gl.ReadPixels();
            }
            ASSERT_EQ(pictures[0].size(), pictures[1].size());
            double sum[3] = {};
            int largest = 0;
            for (size_t i = 0; i + 3 < pictures[0].size(); i += 4) {
                for (size_t c = 0; c < 3; ++c) {
                    const int difference = std::abs(pictures[0][i + c] - pictures[1][i + c]);
                    sum[c] += difference;
                    largest = std::max(largest, difference);
                }
            }
            const double pixels = static_cast<double>(pictures[0].size() / 4);
            for (double channel : sum)
                EXPECT_LT(channel / pixels, 1.0);
            EXPECT_LE(largest, 2);
        }
    }
}

// Whether the terrain's own surface stands between (x, y) on it and the sun: walked in small
// steps towards the sun, against the heights, independently of the ray casts that baked it.
bool TerrainShadows(const demo::CTerrainMesh& terrain, float x, float y, demo::Vec sun) {
    const float z = terrain.HeightAt(x, y) + 0.05f;
    for (float along = 0.5f; along < 200.0f; along += 0.25f) {
        const float px = x + sun.x * along, py = y + sun.y * along, pz = z + sun.z * along;
        if (pz > 40.0f)
            return false;
        if (terrain.HeightAt(px, py) > pz)
            return true;
    }
    return false;
}

// Over a square of three units around (x, y), the shadow is the same everywhere.
bool ShadowAround(const demo::CTerrainMesh& terrain, float x, float y, demo::Vec sun,
                  bool shadowed) {
    for (float dx : {-1.5f, 0.0f, 1.5f})
        for (float dy : {-1.5f, 0.0f, 1.5f})
            if (TerrainShadows(terrain, x + dx, y + dy, sun) != shadowed)
                return false;
    return true;
}

// The baked sunlight: where the west wall stands between the canyon floor and the sun, the floor
// drawn lit is darker against its own Textured colour than where the sun reaches it.
TEST_F(Demo, TheWallsShadowTheCanyonFloorWhereTheSunSays) {
    Write(7);
    context->frame.Setup(100);
    const demo::Vec sun = demo::CanyonLight().sun;
    const demo::CTerrainMesh& terrain = Level().terrain;
    ASSERT_LT(sun.x, 0) << "the sun stands over the western wall";
    constexpr float y = -60;
    std::optional<float> inShadow, inSun;
    for (float x = -40; x <= 40; x += 0.5f) {
        if (terrain.HeightAt(x, y) > 3)
            continue; // the floor only
        if (!inShadow && ShadowAround(terrain, x, y, sun, true))
            inShadow = x;
        if (!inSun && ShadowAround(terrain, x, y, sun, false))
            inSun = x;
    }
    ASSERT_TRUE(inShadow && inSun);
    // The lit colour over the Textured one, summed over a small square at the middle of a view
    // straight down on the point: the base colour drops out.
    const auto litShare = [this, &terrain](float x) {
        const float z = terrain.HeightAt(x, y);
        context->session.Camera().Camera().Set({x, y - 0.01f, z + 4}, {x, y, z}, {0, 0, 1});
        double sums[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            context->session.Scene().SetRenderMode(pass == 0 ? RenderMode::Textured
                                                             : RenderMode::Lit);
            context->frame.Frame();
            const std::vector<uint8_t> pixels = gl.ReadPixels();
            for (int py = 70; py < 80; ++py)
                for (int px = 95; px < 105; ++px)
                    for (int c = 0; c < 3; ++c)
                        sums[pass] += pixels[(static_cast<size_t>(py) * 200 + px) * 4 + c];
        }
        return sums[1] / sums[0];
    };
    const double shadowed = litShare(*inShadow), sunny = litShare(*inSun);
    EXPECT_LT(shadowed, sunny * 0.8) << "shadow at x = " << *inShadow << ", sun at x = " << *inSun;
}

// The submeshes of a BSP drawn with shaders of this class.
std::vector<int> SubmeshesOfClass(const CLoadedMap& map, int bsp, uint32_t classCode) {
    std::vector<int> found;
    const CBsp& level = *map.Bsps().GetBsp(bsp);
    for (int k = 0; k < level.SubmeshCount(); ++k) {
        const ShaderLayers* layers = map.Shaders().Find(level.GetSubmesh(k).ShaderId());
        if (layers != nullptr && layers->classCode == classCode)
            found.push_back(k);
    }
    return found;
}

// The ground is one environment shader of the blended type, as real levels paint theirs: its
// base map's alpha chooses grass (1) or rock (0) detail and changes gradually, so that the
// surfaces blend into each other instead of meeting in steps.
TEST_F(Demo, TheGroundIsOneShaderWhosePaintedAlphaBlendsGrassAndRock) {
    Write(7);
    const CLoadedMap& map = context->session.Map();
    const std::vector<int> ground = SubmeshesOfClass(map, 0, MakeClass("senv"));
    const CBsp& bsp = *map.Bsps().GetBsp(0);
    std::set<TagId> shaders;
    for (int k : ground)
        if (bsp.GetSubmesh(k).TriangleCount() > 1000)
            shaders.insert(bsp.GetSubmesh(k).ShaderId());
    ASSERT_EQ(shaders.size(), 1u);
    const ShaderLayers& layers = *map.Shaders().Find(*shaders.begin());
    EXPECT_TRUE(layers.BlendsDetails());
    EXPECT_TRUE(layers.primaryDetail.Present() && layers.secondaryDetail.Present());
    EXPECT_TRUE(layers.microDetail.Present());
    ASSERT_TRUE(layers.base.Present());
    EXPECT_EQ(layers.base.texture, TextureNamed("levels\\canyon\\bitmaps\\canyon_ground"));

    const auto base = map.Textures().Decode(layers.base.texture, 0);
    ASSERT_TRUE(base.has_value());
    size_t between = 0, grass = 0, rock = 0;
    int largestStep = 0;
    for (int y = 0; y < base->height; ++y)
        for (int x = 0; x < base->width; ++x) {
            const auto alpha = [&](int i, int j) {
                return static_cast<int>(base->pixels[static_cast<size_t>(j * base->width + i)] >>
                                        24);
            };
            const int a = alpha(x, y);
            between += a > 25 && a < 230 ? 1 : 0;
            grass += a >= 230 ? 1 : 0;
            rock += a <= 25 ? 1 : 0;
            if (x + 1 < base->width)
                largestStep = std::max(largestStep, std::abs(alpha(x + 1, y) - a));
            if (y + 1 < base->height)
                largestStep = std::max(largestStep, std::abs(alpha(x, y + 1) - a));
        }
    const size_t texels = base->pixels.size();
    EXPECT_GT(grass, texels / 10);
    EXPECT_GT(rock, texels / 10);
    EXPECT_GT(between, texels / 10) << "grass and rock meet in gradual blends";
    EXPECT_LT(largestStep, 96) << "no step from grass to rock between neighbouring texels";
}

// The ground's triangles are small where it curves (the rough walls) and large where it is flat
// (the river bed), and they meet edge to edge: each inner edge is shared by two triangles, so no
// crack opens where a fine cell meets a coarse one.
TEST_F(Demo, GroundTrianglesAreFinerWhereItCurvesAndLeaveNoCracks) {
    Write(7);
    const CBsp& bsp = *context->session.Map().Bsps().GetBsp(0);
    const TagId ground = bsp.GetSubmesh(0).ShaderId();
    const demo::Pool pool = demo::ThePool();
    std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
    double bedArea = 0, wallArea = 0;
    int bed = 0, walls = 0;
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        if (submesh.ShaderId() != ground)
            continue;
        const std::span<const uint16_t> indices = submesh.DrawableTriangles();
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            const Vector3 a = submesh.Position(indices[t]), b = submesh.Position(indices[t + 1]),
                          c = submesh.Position(indices[t + 2]);
            const double area = Length(Cross(b - a, c - a)) / 2;
            const Vector3 middle = (a + b + c) * (1.0f / 3);
            const float away = std::abs(middle.x - demo::RiverCentre(middle.y));
            const bool inPool = std::hypot((middle.x - pool.x) / pool.radiusX,
                                           (middle.y - pool.y) / pool.radiusY) < 1.8f;
            if (away < 8 && !inPool)
                bedArea += area, ++bed;
            if (away > 20)
                wallArea += area, ++walls;
            for (const auto& [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
                const std::array<float, 3> u{p.x, p.y, p.z}, v{q.x, q.y, q.z};
                ++edges[std::minmax(u, v)];
            }
        }
    }
    ASSERT_GT(bed, 100);
    ASSERT_GT(walls, 100);
    EXPECT_GT(bedArea / bed, 3 * (wallArea / walls));
    // An edge along the ground's border has a triangle on one side only.
    const auto alongRim = [](const std::array<float, 3>& p, const std::array<float, 3>& q) {
        const float x1 = demo::kGroundX0 + demo::kGroundColumns;
        const float y1 = demo::kGroundY0 + demo::kGroundRows;
        return (p[0] == q[0] && (p[0] == demo::kGroundX0 || p[0] == x1)) ||
               (p[1] == q[1] && (p[1] == demo::kGroundY0 || p[1] == y1));
    };
    for (const auto& [edge, count] : edges) {
        const bool rim = alongRim(edge.first, edge.second);
        EXPECT_EQ(count, rim ? 1 : 2) << "the edge from " << edge.first[0] << ", " << edge.first[1]
                                      << " to " << edge.second[0] << ", " << edge.second[1];
    }
}

// The sun has a size: where the west wall's shadow ends on the canyon floor, the baked light
// rises over several texels of the lightmap instead of in one step.
TEST_F(Demo, ShadowEdgesOnTheGroundAreSoft) {
    Write(7);
    const CTextureManager& textures = context->session.Map().Textures();
    const auto lightmap =
        textures.Decode(TextureNamed("levels\\canyon\\bitmaps\\canyon_lightmap"), 0);
    ASSERT_TRUE(lightmap.has_value());
    ASSERT_EQ(lightmap->width, demo::kGroundLightmapSize);
    const demo::CTerrainMesh& terrain = Level().terrain;
    const demo::Vec sun = demo::CanyonLight().sun;
    constexpr int row = 136; // y = -60
    const float y = demo::GroundTexelY(row);
    const auto light = [&](int i) {
        const uint32_t p = lightmap->pixels[static_cast<size_t>(row * lightmap->width + i)];
        return static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF));
    };
    // The last texel of the floor in the wall's shadow, walking east.
    std::optional<int> edge;
    for (int i = 1; i < lightmap->width && !edge; ++i) {
        const float x = demo::GroundTexelX(i);
        if (terrain.HeightAt(x, y) < 3 && TerrainShadows(terrain, x, y, sun) &&
            !TerrainShadows(terrain, demo::GroundTexelX(i + 1), y, sun))
            edge = i;
    }
    ASSERT_TRUE(edge.has_value());
    const int shadow = light(*edge - 12), sunny = light(*edge + 12);
    ASSERT_GT(sunny, shadow + 60) << "at x = " << demo::GroundTexelX(*edge);
    int between = 0;
    for (int i = *edge - 12; i <= *edge + 12; ++i) {
        const int l = light(i);
        between += l > shadow + (sunny - shadow) / 5 && l < sunny - (sunny - shadow) / 5 ? 1 : 0;
    }
    EXPECT_GE(between, 3) << "texels of half shadow around x = " << demo::GroundTexelX(*edge);
}

// Water, glass and glow are drawn after what lies behind them and blended with it: the bed of the
// pool and the lawn and sky behind the bunker's window show through, tinted, and the lamps' glow
// adds to the ceiling behind it.
TEST_F(Demo, WaterGlassAndGlowBlendWithWhatLiesBehind) {
    Write(7);
    const CLoadedMap& map = context->session.Map();
    const struct {
        int bsp;
        uint32_t classCode;
        Blending blending;
    } kSurfaces[] = {{0, MakeClass("swat"), Blending::Alpha},
                     {1, MakeClass("sgla"), Blending::Alpha},
                     {1, MakeClass("schi"), Blending::Additive}};
    for (const auto& surface : kSurfaces) {
        const std::vector<int> submeshes = SubmeshesOfClass(map, surface.bsp, surface.classCode);
        ASSERT_EQ(submeshes.size(), 1u);
        const TagId shader = map.Bsps().GetBsp(surface.bsp)->GetSubmesh(submeshes[0]).ShaderId();
        EXPECT_EQ(map.Shaders().Find(shader)->blending, surface.blending);
    }
    context->frame.Setup(100);

    // Straight down onto the pool's bed: through the water, and from under its surface.
    const demo::Pool pool = demo::ThePool();
    const Vector3 bed{pool.x, pool.y, Level().terrain.HeightAt(pool.x, pool.y)};
    const auto throughWater = CentreSeen({pool.x, pool.y - 0.01f, pool.water + 6}, bed);
    const auto underWater = CentreSeen({pool.x, pool.y - 0.0005f, pool.water - 0.3f}, bed);
    EXPECT_GT(Difference(throughWater, underWater), 30);

    // Through the window onto the lawn, and from just outside it; through it at the sky.
    context->session.Document().ShowBsp(1);
    const Vector3 inside{291, 0, 3.5f}, lawn{278, 0, -0.02f}, outside{287.5f, 0, 2.552f};
    const auto throughGlass = CentreSeen(inside, lawn);
    EXPECT_GT(Difference(throughGlass, CentreSeen(outside, lawn)), 20);
    EXPECT_GT(Difference(throughGlass, CentreSeen(inside, {250, 0, 12})), 60)
        << "the glass does not hide what is behind it";

    // Up at a lamp's glowing panel: brighter than the panel drawn alone.
    const Vector3 below{300, -10, 3}, panel{300, -8, 6.97f};
    const auto lit = CentreSeen(below, panel);
    const auto alone = CentreSeen(below, panel, RenderMode::Textured);
    EXPECT_GT(lit[2], alone[2] + 20);
    EXPECT_GE(lit[0], alone[0]);
}

// The models' parts are strips, as the game stores them: unrolled, a part holds each triangle it
// was built from once, wound as it was built (rows of quads and loose triangles alike).
TEST(DemoModels, StripsHoldEveryTriangleOnceWoundAsBuilt) {
    demo::CPartBuilder part(0);
    std::vector<uint16_t> grid;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i)
            grid.push_back(
                part.Vertex({static_cast<float>(i), static_cast<float>(j), 0}, {0, 0, 1}, 0, 0));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            const auto at = [&](int x, int y) { return grid[static_cast<size_t>(y * 4 + x)]; };
            part.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    const uint16_t loose = part.Vertex({9, 9, 1}, {0, 0, 1}, 0, 0);
    part.Triangle(grid[0], grid[3], loose);
    part.Triangle(loose, grid[11], grid[8]);
    // A triangle as a rotation that starts at its smallest index, so that windings compare.
    const auto canonical = [](std::array<uint16_t, 3> t) {
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    };
    std::multiset<std::array<uint16_t, 3>> built;
    for (const auto& t : part.Triangles())
        built.insert(canonical(t));
    const mapwriter::ModelPartDesc strip = part.Part();
    std::multiset<std::array<uint16_t, 3>> unrolled;
    for (size_t k = 0; k + 2 < strip.strip.size(); ++k) {
        const bool odd = k % 2 != 0;
        const std::array<uint16_t, 3> t = {strip.strip[odd ? k + 1 : k],
                                           strip.strip[odd ? k : k + 1], strip.strip[k + 2]};
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2])
            unrolled.insert(canonical(t));
    }
    EXPECT_EQ(unrolled, built);
    // The quads' rows go on without repeated indices: far fewer than five indices a triangle.
    EXPECT_LT(strip.strip.size(), 3 * built.size());
}

} // namespace
} // namespace vexlan
