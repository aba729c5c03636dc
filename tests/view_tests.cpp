// The camera, its keyboard and mouse logic, the frustum and the frame-rate meter.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bsp/BspRay.h"
#include "gl/ColourCycle.h"
#include "support/TestContext.h"
#include "view/Controls.h"
#include "view/FrameMeter.h"
#include "view/Frustum.h"
#include "view/ObjectFraming.h"

namespace vexlan {
namespace {

using test::CTestContext;

// Keys held as the test says, the focus on the view unless taken away.
class CHeldKeys : public IKeyState, public IViewWindow {
public:
    bool IsHeld(Key key) const override { return held.count(key) != 0; }
    bool HasFocus() const override { return focus; }
    void OuterSize(int& w, int& h) const override { w = 400, h = 300; }
    void ClientSize(int& w, int& h) const override { w = 400, h = 300; }
    void WarpCursorToClient(int x, int y) override { warped = {x, y}; }
    std::set<Key> held;
    bool focus = true;
    std::pair<int, int> warped{-1, -1};
};

struct ViewRig {
    ViewRig() : camera(context.counter, keys, keys) {}
    CTestContext context;
    CHeldKeys keys;
    CCameraControl camera;
};

TEST(Camera, MouseTurnsAboutTheEyeWithinPitchLimits) {
    CCamera camera;
    camera.Set({0, 0, 0}, {10, 0, 0}, {0, 0, 1});
    camera.MouseLook(10, 0);
    EXPECT_NEAR(camera.GetViewPoint().x, 10 * std::cos(-0.05f), 1e-5);
    EXPECT_NEAR(camera.GetViewPoint().y, 10 * std::sin(-0.05f), 1e-5);
    EXPECT_EQ(camera.GetPosition().x, 0.0f);

    camera.Set({0, 0, 0}, {10, 0, 0}, {0, 0, 1});
    camera.MouseLook(0, 60); // down: pitch 0.3, view tilts down
    EXPECT_NEAR(camera.GetPitch(), 0.3f, 1e-6);
    EXPECT_LT(camera.GetViewPoint().z, 0.0f);
    const Vector3 before = camera.GetViewPoint();
    camera.MouseLook(50, 60); // would pass 0.5: clamped, and the horizontal part is dropped too
    EXPECT_EQ(camera.GetPitch(), 0.5f);
    EXPECT_EQ(camera.GetViewPoint().y, before.y);
    camera.MouseLook(0, -1000);
    EXPECT_EQ(camera.GetPitch(), -1.5f);
}

TEST(Camera, MovesStayOnTheGroundPlaneAndDegenerateCamerasStayFinite) {
    CCamera camera;
    camera.Set({0, 0, 10}, {3, 0, 6}, {0, 0, 1}); // looking steeply down
    camera.MoveForward(5);
    EXPECT_NEAR(camera.GetPosition().x, 3.0f,
                1e-5); // 5 x 0.6, the horizontal share of the view direction
    EXPECT_EQ(camera.GetPosition().z, 10.0f);
    camera.Rise(2);
    EXPECT_EQ(camera.GetViewPoint().z, 8.0f);

    CCamera straightDown;
    straightDown.Set({0, 0, 10}, {0, 0, 0}, {0, 0, 1});
    straightDown.UpdateStrafe();
    straightDown.Strafe(1);
    straightDown.MouseLook(5, 5);
    CCamera onItsPoint;
    onItsPoint.Set({1, 1, 1}, {1, 1, 1}, {0, 0, 1});
    onItsPoint.MoveForward(1);
    for (const CCamera* camera : {&straightDown, &onItsPoint}) {
        for (float value : camera->LookAtMatrix())
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_TRUE(std::isfinite(camera->GetPosition().x) &&
                    std::isfinite(camera->GetViewPoint().y));
    }
}

TEST(CameraControl, HeldKeysRampTheSpeedUp) {
    ViewRig rig;
    rig.camera.Camera().Set({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    rig.keys.held = {Key::W};
    rig.context.counter.AdvanceSeconds(1);
    std::vector<float> steps;
    float x = 0;
    for (int frame = 0; frame < 12; ++frame) {
        rig.camera.Poll();
        steps.push_back(rig.camera.Camera().GetPosition().x - x);
        x = rig.camera.Camera().GetPosition().x;
        rig.context.counter.AdvanceSeconds(0.05);
    }
    const float expected[] = {0.45f,  0.45f, 0.45f,  0.45f, 0.45f, 0.45f,
                              0.675f, 0.9f,  1.125f, 1.35f, 1.5f,  1.5f};
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_NEAR(steps[i], expected[i], 1e-4) << i;
}

// With smooth frames the camera flies as fast per second as with the classic 50 ms polls, at any
// frame rate; a tap is one classic step.
TEST(CameraControl, SmoothFramesKeepTheClassicSpeed) {
    ViewRig rig;
    auto fly = [&](double frame) {
        rig.camera.Camera().Set({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        rig.keys.held = {Key::W};
        rig.context.counter.AdvanceSeconds(1);
        float atOneSecond = 0;
        const int frames = static_cast<int>(2.0 / frame + 0.5);
        for (int i = 0; i < frames; ++i) {
            if (i == frames / 2)
                atOneSecond = rig.camera.Camera().GetPosition().x;
            rig.camera.Poll();
            rig.context.counter.now += static_cast<int64_t>(frame * 1000.0 + 0.5);
        }
        rig.keys.held.clear();
        const float end = rig.camera.Camera().GetPosition().x;
        return std::make_pair(end, end - atOneSecond);
    };
    const auto classic = fly(0.05);
    EXPECT_NEAR(classic.second, 30.0f, 1e-3); // twenty polls of speed factor 1.5 at full speed
    rig.camera.SetSmoothFrames(true);
    for (double frame : {0.05, 0.02, 0.01}) {
        SCOPED_TRACE(frame);
        const auto smooth = fly(frame);
        EXPECT_NEAR(smooth.second, classic.second, 1e-2);
        EXPECT_NEAR(smooth.first, classic.first, classic.first * 0.05);
    }
    rig.camera.Camera().Set({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    rig.keys.held = {Key::W};
    rig.context.counter.AdvanceSeconds(1);
    rig.camera.Poll();
    EXPECT_NEAR(rig.camera.Camera().GetPosition().x, 0.45f, 1e-5);
}

// D and A move across the view, whichever way it was turned before the poll.
TEST(CameraControl, StrafingGoesAcrossTheView) {
    ViewRig rig;
    rig.camera.Camera().Set({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    rig.camera.Poll(); // the frame before the key
    rig.keys.held = {Key::D};
    rig.camera.Poll();
    const Vector3 right = rig.camera.Camera().GetPosition();
    EXPECT_NEAR(right.x, 0.0f, 1e-6);
    EXPECT_LT(right.y, 0.0f);
    rig.camera.Camera().Set({0, 0, 0}, {0, 1, 0}, {0, 0, 1}); // turned a quarter to the left
    rig.keys.held.clear();
    rig.camera.Poll();
    rig.keys.held = {Key::A};
    rig.camera.Poll();
    EXPECT_LT(rig.camera.Camera().GetPosition().x, 0.0f);
    EXPECT_NEAR(rig.camera.Camera().GetPosition().y, 0.0f, 1e-6);
}

TEST(CameraControl, NoFlyingWithoutTheFocus) {
    ViewRig rig;
    rig.keys.focus = false;
    rig.keys.held = {Key::W, Key::Up};
    const Vector3 before = rig.camera.Camera().GetPosition();
    rig.camera.Poll();
    EXPECT_EQ(rig.camera.Camera().GetPosition().x, before.x);
}

// Shift turns the selected object the other way with Y, P or R: the camera does not sink then.
TEST(CameraControl, ShiftSinksTheCameraUnlessAnObjectIsTurned) {
    ViewRig rig;
    rig.camera.Camera().Set({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    for (Key turn : {Key::Y, Key::P, Key::R}) {
        rig.keys.held = {Key::Shift, turn};
        rig.camera.Poll();
        EXPECT_EQ(rig.camera.Camera().GetPosition().z, 0.0f);
    }
    rig.keys.held = {Key::Shift};
    rig.camera.Poll();
    EXPECT_LT(rig.camera.Camera().GetPosition().z, 0.0f);
}

TEST(CameraControl, LookModeWarpsTheCursorAndEscapeEndsIt) {
    ViewRig rig;
    rig.camera.Camera().Set({0, 0, 0}, {10, 0, 0}, {0, 0, 1});
    rig.camera.MouseMove(false, 100, 100);
    rig.camera.RightDoubleClick();
    EXPECT_TRUE(rig.camera.LookMode());
    rig.camera.MouseMove(false, 110, 100);
    EXPECT_EQ(rig.keys.warped, std::make_pair(200, 150));
    EXPECT_LT(rig.camera.Camera().GetViewPoint().y, 0.0f);
    rig.keys.held = {Key::Escape};
    rig.camera.Poll();
    EXPECT_FALSE(rig.camera.LookMode());
}

TEST(CameraControl, ResetCameraWithoutAMapLooksAtTheOrigin) {
    ViewRig rig;
    rig.context.session.ResetCamera();
    const CCamera& camera = rig.context.session.Camera().Camera();
    EXPECT_EQ(camera.GetPosition().x, 20.0f);
    EXPECT_EQ(camera.GetPosition().z, 20.0f);
    EXPECT_EQ(camera.GetViewPoint().y, 0.0f);
}

TEST(Frustum, IdentityMatricesGiveTheUnitCube) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CFrustum frustum;
    frustum.Update(identity, identity);
    const std::array<float, 4> expected[6] = {{-1, 0, 0, 1}, {1, 0, 0, 1},  {0, 1, 0, 1},
                                              {0, -1, 0, 1}, {0, 0, -1, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(frustum.PlaneAt(i), expected[i]) << i;
    const float outside[6] = {2, 0, 0, 3, 1, 1};
    const float touching[6] = {1, 0, 0, 3, 1, 1};
    const float enclosing[6] = {-9, -9, -9, 9, 9, 9};
    EXPECT_FALSE(frustum.BoxVisible(outside));
    EXPECT_TRUE(frustum.BoxVisible(touching));
    EXPECT_TRUE(frustum.BoxVisible(enclosing));
}

TEST(ColourCycle, RepeatsEveryTwentyFourSubmeshes) {
    CColourCycle cycle;
    cycle.Reset();
    std::vector<Vector3> colours;
    for (int k = 0; k < 26; ++k) {
        cycle.Next();
        colours.push_back(cycle.Current());
    }
    auto near = [](Vector3 c, float r, float g, float b) {
        return std::abs(c.x - r) < 1e-5f && std::abs(c.y - g) < 1e-5f && std::abs(c.z - b) < 1e-5f;
    };
    EXPECT_TRUE(near(colours[0], 0.9f, 1, 1));
    EXPECT_TRUE(near(colours[1], 0.9f, 1, 0.9f));
    EXPECT_TRUE(near(colours[2], 0.9f, 0.9f, 0.9f));
    EXPECT_TRUE(near(colours[3], 0.8f, 0.9f, 0.9f));
    EXPECT_TRUE(near(colours[22], 1, 0.3f, 0.2f));
    EXPECT_EQ(colours[24].x, colours[0].x);
    EXPECT_EQ(colours[24].y, colours[0].y);
    EXPECT_EQ(colours[25].z, colours[1].z);
}

TEST(FrameMeter, FrameRateMeter) {
    test::CManualCounter counter;
    CFrameMeter meter(counter);
    EXPECT_EQ(meter.GetFrameRate(), 0.0f);
    for (int frame = 0; frame < 11; ++frame) {
        counter.AdvanceSeconds(0.05);
        meter.RecordFrameTime();
        meter.StartFrameTimer();
    }
    EXPECT_NEAR(meter.GetFrameRate(), 20.0f, 0.01f);
}

// Smooth frames stop while nothing moves: the meter then says no frames are coming, and the pause
// is not taken for one long frame when they start again.
TEST(FrameMeter, APauseIsIdleNotASlowFrame) {
    test::CManualCounter counter;
    CFrameMeter scene(counter);
    EXPECT_FALSE(scene.FramesComing()); // none drawn yet
    auto frame = [&](double seconds) {
        counter.AdvanceSeconds(seconds);
        scene.RecordFrameTime();
        scene.StartFrameTimer();
    };
    for (int i = 0; i < 4; ++i)
        frame(0.02);
    EXPECT_TRUE(scene.FramesComing());
    EXPECT_NEAR(scene.GetFrameRate(), 50.0f, 0.01f); // over the three frames timed
    counter.AdvanceSeconds(0.6);
    EXPECT_FALSE(scene.FramesComing());
    frame(0); // the first frame after the pause starts the meter afresh
    EXPECT_TRUE(scene.FramesComing());
    EXPECT_EQ(scene.GetFrameRate(), 0.0f);
    frame(0.01);
    frame(0.01);
    EXPECT_NEAR(scene.GetFrameRate(), 100.0f, 0.01f);
}

// Go to: the object sits in the middle of the view, seen from above along the camera's heading,
// from a distance that grows with its size and never falls below a few units.
TEST(ObjectFraming, TheObjectFillsHalfTheViewFromTheCurrentHeading) {
    const struct {
        ObjectSphere sphere;
        Vector3 eye, at;
        Vector3 heading; // expected, on the ground plane
    } cases[] = {
        {{{10, 20, 5}, 4}, {0, 0, 0}, {0, 1, 0}, {0, 1, 0}},
        {{{-3, 0, 0}, 20}, {5, 5, 50}, {6, 4, 40}, {0.70710677f, -0.70710677f, 0}},
        {{{0, 0, 0}, 0.1f}, {1, 1, 9}, {1, 1, 0}, {1, 0, 0}}, // straight down: any heading
        {{{0, 0, 0}, 1}, {NAN, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sphere.radius);
        const CameraPose pose = FramingPose(c.sphere, c.eye, c.at);
        EXPECT_FLOAT_EQ(pose.at.x, c.sphere.centre.x);
        EXPECT_FLOAT_EQ(pose.at.y, c.sphere.centre.y);
        EXPECT_FLOAT_EQ(pose.at.z, c.sphere.centre.z);
        const Vector3 look = pose.at - pose.eye;
        const float distance = Length(look);
        EXPECT_GE(distance, 3.0f);
        // Half the view's height: the sphere's angular radius is half the 22.5-degree half view.
        if (c.sphere.radius > 1.0f) {
            EXPECT_NEAR(std::atan(c.sphere.radius / distance), std::atan(0.5f * std::tan(0.3927f)),
                        1e-3);
        }
        EXPECT_GT(look.z, 0.0f - distance); // looks down ...
        EXPECT_LT(look.z, 0.0f);
        const float flat = std::hypot(look.x, look.y);
        EXPECT_NEAR(look.x / flat, c.heading.x, 1e-5); // ... along the heading
        EXPECT_NEAR(look.y / flat, c.heading.y, 1e-5);
    }
    // No farther than the object is drawn, and still no nearer than the least distance.
    const ObjectSphere big{{0, 0, 0}, 40};
    EXPECT_FLOAT_EQ(Length(FramingPose(big, {0, 0, 0}, {1, 0, 0}, 45).eye), 45.0f);
    EXPECT_FLOAT_EQ(Length(FramingPose(big, {0, 0, 0}, {1, 0, 0}, 1).eye), 3.0f);
}

// The sphere is around the model's middle, placed and turned as the view draws the model, and
// holds all of it; objects without a model get a small one at their place.
TEST(ObjectFraming, SpheresHoldTheModelAsItIsPlacedAndTurned) {
    test::CTempDir dir;
    mapwriter::CMapWriter writer(7);
    const mapwriter::ModelDesc model = test::StripModel({}, 10, 5.0f); // x 5 to 14, y 0 to 1, z 1
    const mapwriter::TagId hog =
        mapwriter::AddObject(writer, "vehi", "obje", "vehicles\\hog", &model);
    mapwriter::ScenarioDesc scenario;
    scenario.palettes[ObjectClass::Vehicles] = {hog};
    mapwriter::PlacementDesc placed;
    placed.type = 0;
    placed.x = 100, placed.y = -50, placed.z = 2;
    mapwriter::PlacementDesc turned;
    turned.type = 0;
    turned.yaw = 1.5707964f; // a quarter turn: x becomes y
    mapwriter::PlacementDesc spawn;
    spawn.x = 7;
    scenario.objects[ObjectClass::Vehicles] = {placed, turned};
    scenario.objects[ObjectClass::PlayerSpawns] = {spawn};
    mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
    writer.Write(dir.File("m.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("m.map")));
    const CScenario& s = context.session.Map().Scenario();

    float b[6];
    s.GetModel(ObjectClass::Vehicles, 0)->GetBounds(b);
    const Vector3 middle{(b[0] + b[3]) / 2, (b[1] + b[4]) / 2, (b[2] + b[5]) / 2};
    const float halfDiagonal = std::hypot(b[3] - b[0], b[4] - b[1], b[5] - b[2]) / 2;
    EXPECT_EQ(b[3], 14.0f);
    const struct {
        int index;
        Vector3 centre;
        Vector3 farCorner; // the model's corner (14, 1, 1) where the view draws it
    } cases[] = {{0, Vector3{100, -50, 2} + middle, {114, -49, 3}},
                 {1, {-middle.y, middle.x, middle.z}, {-1, 14, 1}}};
    for (const auto& c : cases) {
        const auto sphere = SphereOf(s, {ObjectClass::Vehicles, c.index});
        ASSERT_TRUE(sphere);
        EXPECT_NEAR(sphere->centre.x, c.centre.x, 1e-4);
        EXPECT_NEAR(sphere->centre.y, c.centre.y, 1e-4);
        EXPECT_NEAR(sphere->centre.z, c.centre.z, 1e-4);
        EXPECT_NEAR(sphere->radius, halfDiagonal, 1e-4);
        EXPECT_LE(Length(c.farCorner - sphere->centre), sphere->radius + 1e-4f);
    }
    const auto spawn0 = SphereOf(s, {ObjectClass::PlayerSpawns, 0});
    ASSERT_TRUE(spawn0);
    EXPECT_FLOAT_EQ(spawn0->centre.x, 7.0f);
    EXPECT_GT(spawn0->radius, 0.0f);
    EXPECT_FALSE(SphereOf(s, {ObjectClass::PlayerSpawns, 1}));
    EXPECT_FALSE(SphereOf(s, {ObjectClass::Scenery, 0}));
}

// An upright quad across x = `x`, from (y0, z0) to (y1, z1); `acrossY` makes it one across
// y = `x`, from (x0 = y0, z0) to (x1 = y1, z1).
mapwriter::BspMaterialDesc Wall(mapwriter::TagId shader, float x, float y0, float y1, float z0,
                                float z1, bool acrossY = false) {
    mapwriter::BspMaterialDesc material;
    material.shader = shader;
    material.vertices = {{x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}};
    if (acrossY) {
        for (mapwriter::VertexDesc& v : material.vertices)
            std::swap(v.x, v.y);
    }
    material.triangles = {{0, 1, 2}, {0, 2, 3}};
    return material;
}

// A written level of a floor and the given other surfaces, open in a headless session.
struct WalledLevel {
    explicit WalledLevel(const std::vector<mapwriter::BspMaterialDesc>& surfaces) {
        mapwriter::CMapWriter writer(7);
        const mapwriter::TagId shader = mapwriter::AddShader(
            writer, "shaders\\rock", {mapwriter::AddBitmapTag(writer, "bitmaps\\rock")});
        mapwriter::BspDesc bsp;
        bsp.lightmaps = {{test::QuadMaterial(shader, -50, -50, 50, 50, 0)}};
        for (mapwriter::BspMaterialDesc surface : surfaces) {
            surface.shader = shader;
            bsp.lightmaps[0].push_back(surface);
        }
        mapwriter::ScenarioDesc scenario;
        scenario.bsps = {bsp};
        mapwriter::AddScenario(writer, "levels\\test\\test", scenario);
        writer.Write(dir.File("m.map"));
        opened = context.session.Open(dir.File("m.map"));
    }
    const CBsp& Level() const { return *context.session.Map().Bsps().GetBsp(0); }
    test::CTempDir dir;
    CTestContext context;
    bool opened = false;
};

// Go to behind a wall: the camera comes round it (nearer along its heading, or from above) so that
// nothing of the level stands between it and the object; enclosed on all sides, it frames the
// object as before.
TEST(ObjectFraming, GoToLooksPastWhatStandsInTheWay) {
    const ObjectSphere object{{10, 0, 1}, 1};
    const ObjectSphere big{{10, 0, 3}, 5};
    const Vector3 eye{-10, 0, 5}, at{10, 0, 1}; // looking along +x
    const struct {
        const char* what;
        std::vector<mapwriter::BspMaterialDesc> surfaces;
        ObjectSphere sphere;
        bool framed; // as FramingPose frames it, wall or not
        bool above;  // seen from steeply above
        bool nearer; // along the heading, nearer than the framing puts it
    } cases[] = {
        {"nothing in the way", {}, object, true, false, false},
        {"a wall far behind the eye", {Wall(0, -20, -30, 30, 0, 40)}, object, true, false, false},
        {"a low wall just before it", {Wall(0, 8, -30, 30, 0, 6)}, object, false, true, false},
        {"a wall before a big one", {Wall(0, 4, -30, 30, 0, 60)}, big, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WalledLevel level(c.surfaces);
        ASSERT_TRUE(level.opened);
        const CameraPose framing = FramingPose(c.sphere, eye, at);
        const CameraPose pose = SeeingPose(c.sphere, eye, at, &level.Level());
        EXPECT_FLOAT_EQ(pose.at.x, c.sphere.centre.x);
        EXPECT_FLOAT_EQ(pose.at.z, c.sphere.centre.z);
        EXPECT_TRUE(LineIsClear(level.Level(), pose.eye, pose.at));
        const Vector3 look = pose.at - pose.eye;
        const float distance = Length(look);
        EXPECT_GE(distance, 3.0f);
        if (c.framed) {
            EXPECT_NEAR(Length(pose.eye - framing.eye), 0.0f, 1e-4);
        }
        EXPECT_EQ(-look.z / distance > 0.9f, c.above);
        if (c.nearer) {
            EXPECT_LT(distance, Length(framing.at - framing.eye) - 0.1f);
            EXPECT_GT(look.x, 0.0f); // still along the heading
        }
    }
    // Shut in a room: no place sees it, and the framing stands.
    WalledLevel roofed({test::QuadMaterial(0, 7, -3, 13, 3, 4), Wall(0, 12, -3, 3, 0, 4),
                        Wall(0, 8, -3, 3, 0, 4), Wall(0, 2, 7, 13, 0, 4, true),
                        Wall(0, -2, 7, 13, 0, 4, true)});
    ASSERT_TRUE(roofed.opened);
    const CameraPose enclosed = SeeingPose(object, eye, at, &roofed.Level());
    EXPECT_NEAR(Length(enclosed.eye - FramingPose(object, eye, at).eye), 0.0f, 1e-4);
    EXPECT_NEAR(Length(SeeingPose(object, eye, at, nullptr).eye - FramingPose(object, eye, at).eye),
                0.0f, 1e-4);
}

// Help > Controls and the key handling read one table: every key the 3D view polls is in it
// once, with words for people, and every command shortcut names its command.
TEST(Controls, EveryPolledKeyIsInTheTableOnce) {
    std::set<int> keys;
    for (const Control& control : kControls) {
        EXPECT_NE(std::string(control.input), "");
        EXPECT_NE(std::string(control.does), "");
        if (control.key) {
            EXPECT_TRUE(keys.insert(static_cast<int>(*control.key)).second) << control.input;
        }
        EXPECT_EQ(control.shortcut == nullptr, control.command == nullptr) << control.input;
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kKeyCount));
}

} // namespace
} // namespace vexlan
