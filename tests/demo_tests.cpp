// The generated demo level: it opens cleanly, holds every kind of object and texture, and shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <set>

#include "common/Colours.h"
#include "demo/CanyonLevel.h"
#include "demo/Lighting.h"
#include "session/GoTo.h"
#include "support/GlContext.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using test::CTempDir;
using test::CTestContext;

class Demo : public test::CGlTest {
protected:
    void Write(int32_t version, bool storedBlocks = true) {
        context.reset(); // lets go of the map written before
        mapwriter::CMapWriter writer(version);
        demo::BuildCanyon(writer);
        writer.Write(dir.File("canyon.map"));
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
        context = std::make_unique<test::CGlTestContext>(dir.Path().string(), storedBlocks);
        ASSERT_TRUE(context->session.Open(dir.File("canyon.map")));
    }
    CTempDir dir;
    std::unique_ptr<test::CGlTestContext> context;
};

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
    EXPECT_NEAR(p.z, demo::SurfaceHeight(p.x, p.y), 1e-4);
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
    const auto centre = [this] {
        const std::vector<uint8_t> pixels = gl.ReadPixels();
        const size_t at = (75 * 200 + 100) * 4;
        return std::array<int, 3>{pixels[at], pixels[at + 1], pixels[at + 2]};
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
bool TerrainShadows(float x, float y, demo::Vec sun) {
    const float z = demo::SurfaceHeight(x, y) + 0.05f;
    for (float along = 0.5f; along < 200.0f; along += 0.25f) {
        const float px = x + sun.x * along, py = y + sun.y * along, pz = z + sun.z * along;
        if (pz > 40.0f)
            return false;
        if (demo::SurfaceHeight(px, py) > pz)
            return true;
    }
    return false;
}

// Over a square of three units around (x, y), the shadow is the same everywhere.
bool ShadowAround(float x, float y, demo::Vec sun, bool shadowed) {
    for (float dx : {-1.5f, 0.0f, 1.5f})
        for (float dy : {-1.5f, 0.0f, 1.5f})
            if (TerrainShadows(x + dx, y + dy, sun) != shadowed)
                return false;
    return true;
}

// The baked sunlight: where the west wall stands between the canyon floor and the sun, the floor
// drawn lit is darker against its own Textured colour than where the sun reaches it.
TEST_F(Demo, TheWallsShadowTheCanyonFloorWhereTheSunSays) {
    Write(7);
    context->frame.Setup(100);
    const demo::Vec sun = demo::CanyonLight().sun;
    ASSERT_LT(sun.x, 0) << "the sun stands over the western wall";
    constexpr float y = -60;
    std::optional<float> inShadow, inSun;
    for (float x = -40; x <= 40; x += 0.5f) {
        if (demo::SurfaceHeight(x, y) > 3)
            continue; // the floor only
        if (!inShadow && ShadowAround(x, y, sun, true))
            inShadow = x;
        if (!inSun && ShadowAround(x, y, sun, false))
            inSun = x;
    }
    ASSERT_TRUE(inShadow && inSun);
    // The lit colour over the Textured one, summed over a small square at the middle of a view
    // straight down on the point: the base colour drops out.
    const auto litShare = [this](float x) {
        const float z = demo::SurfaceHeight(x, y);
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

} // namespace
} // namespace vexlan
