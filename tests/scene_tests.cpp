// The 3D scene on a real GL context: what each render mode puts on screen, objects and
// markers, and what a click picks.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <array>
#include <map>

#include "common/Format.h"
#include "mapwriter/Bitmaps.h"
#include "session/BspVertexEdits.h"
#include "session/SelectionInfo.h"
#include "support/GlContext.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using OC = ObjectClass;
using mapwriter::CMapWriter;
using mapwriter::PlacementDesc;
using test::CTempDir;
using test::CTestContext;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb Scaled(float r, float g, float b) {
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
    return {byte(r), byte(g), byte(b)};
}

class Scene : public test::CGlTest {
protected:
    // A level of one 10 x 10 floor at z = 0 with a uniform texture, plus what the test adds.
    void Build(int32_t version, uint32_t textureColour = 0xFF3366CC) {
        writer = std::make_unique<CMapWriter>(version);
        mapwriter::BitmapDesc texture;
        texture.width = texture.height = 4;
        texture.format = bitmapformat::kA8R8G8B8;
        texture.pixels =
            mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, textureColour), texture.format);
        const TagId bitmap = mapwriter::AddBitmap(*writer, "bitmaps\\floor", {texture});
        shader = mapwriter::AddShader(*writer, "shaders\\floor", {bitmap});
        mapwriter::BspDesc bsp;
        bsp.lightmaps = {{test::QuadMaterial(shader, -5, -5, 5, 5, 0)}};
        scenario.bsps = {bsp};
    }

    void Open() {
        mapwriter::AddScenario(*writer, "levels\\scene\\scene", scenario);
        writer->Write(dir.File("scene.map"));
        writer->WriteBitmapsFile(dir.File("bitmaps.map"));
        context = std::make_unique<test::CGlTestContext>(dir.Path().string());
        ASSERT_TRUE(context->session.Open(dir.File("scene.map")));
        context->frame.Setup(100);
        LookFrom({0, -10, 10}, {0, 0, 0});
    }

    // A biped with a small model, at the origin.
    void PlaceOneBiped() {
        const mapwriter::ModelDesc model = test::StripModel({}, 4);
        const TagId biped =
            mapwriter::AddObject(*writer, "bipd", "obje", "characters\\dummy", &model);
        scenario.palettes[OC::Bipeds] = {biped};
        PlacementDesc at;
        at.type = 0;
        scenario.objects[OC::Bipeds] = {at};
    }

    void LookFrom(Vector3 eye, Vector3 at) {
        context->session.Camera().Camera().Set(eye, at, {0, 0, 1});
    }

    CDocument& Document() { return context->session.Document(); }

    // A left click, as the shells take it: what it hits becomes the selection, and the Selection
    // Info text it shows (none when the dialog is left as it was).
    std::optional<std::string> Click(double x, double y) {
        Document().Select(context->frame.Pick(x, y));
        return SelectionInfoText(Document());
    }

    std::vector<uint8_t> Draw(RenderMode mode) {
        context->session.Scene().SetRenderMode(mode);
        context->frame.Frame();
        return gl.ReadPixels();
    }

    Rgb At(const std::vector<uint8_t>& pixels, int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(gl.Width()) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    size_t Count(const std::vector<uint8_t>& pixels, Rgb colour) const {
        size_t count = 0;
        for (int y = 0; y < gl.Height(); ++y)
            for (int x = 0; x < gl.Width(); ++x)
                count += At(pixels, x, y) == colour;
        return count;
    }

    CTempDir dir;
    std::unique_ptr<CMapWriter> writer;
    mapwriter::ScenarioDesc scenario;
    TagId shader = 0;
    std::unique_ptr<test::CGlTestContext> context;
};

const Rgb kGrey{128, 128, 128};

TEST_F(Scene, LineAndPointModesUseTheCycleColour) {
    Build(7);
    Open();
    const Rgb first = Scaled(0.9f, 1, 1);
    EXPECT_GT(Count(Draw(RenderMode::Wireframe), first), 50u);
    EXPECT_EQ(Count(Draw(RenderMode::Point), first), 4u); // the four corners; shared ones overlap
    GLfloat width = 0;
    Draw(RenderMode::ShadedWireframe);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
}

TEST_F(Scene, ShadedWireframeFillsAndOutlinesInGrey) {
    Build(7);
    Open();
    const std::vector<uint8_t> pixels = Draw(RenderMode::ShadedWireframe);
    EXPECT_EQ(At(pixels, 60, 100), Scaled(0.9f, 1, 1)); // off the grey diagonal
    EXPECT_GT(Count(pixels, kGrey), 200u);
}

TEST_F(Scene, TexturedModesShowTheTextureAndMeshEdgesOnTop) {
    for (int32_t version : {7, 5}) {
        SCOPED_TRACE(version);
        Build(version);
        Open();
        EXPECT_EQ(At(Draw(RenderMode::Textured), 100, 80), (Rgb{0x33, 0x66, 0xCC}));
        const size_t lineWidthOne = Count(Draw(RenderMode::Wireframe), Scaled(0.9f, 1, 1));
        const std::vector<uint8_t> mesh = Draw(RenderMode::TexturedMesh);
        EXPECT_EQ(At(mesh, 60, 100), (Rgb{0x33, 0x66, 0xCC}));
        // Twice as wide and never lost in the fill under it.
        EXPECT_GE(Count(mesh, kGrey), lineWidthOne * 3 / 2);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, 2.0f);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
}

TEST_F(Scene, UnknownModesDrawNoSubmeshes) {
    Build(7);
    Open();
    EXPECT_EQ(Count(Draw(static_cast<RenderMode>(9)), Rgb{0, 0, 0}), 200u * 150u);
}

TEST_F(Scene, MarkerPulsesGreen) {
    Build(7);
    Open();
    context->session.Scene().SetMarker(0, 0, 1);
    std::vector<uint8_t> pixels;
    for (int frame = 0; frame < 5; ++frame)
        pixels = Draw(RenderMode::Wireframe);
    EXPECT_GE(Count(pixels, Scaled(0, 0.4f, 0)), 9u); // a 5-pixel point, partly over the lines
    for (int frame = 0; frame < 10; ++frame)
        pixels = Draw(RenderMode::Wireframe);
    EXPECT_GE(Count(pixels, Scaled(0, 0.6f, 0)), 9u); // falling again after the top
}

TEST_F(Scene, ModelsBeyondTheirDrawDistanceAreSolidBoxes) {
    Build(7);
    PlaceOneBiped();
    Open();
    const Vector3 colour = CObjectDrawer::ClassColour(OC::Bipeds);
    LookFrom({-1, -16, 12}, {1, 0, 0}); // 20 units away: beyond the bipeds' 10
    const std::vector<uint8_t> far = Draw(RenderMode::Textured);
    EXPECT_GT(Count(far, Scaled(colour.x * 0.4f, colour.y * 0.4f, colour.z * 0.4f)), 20u);
    LookFrom({-1, -4, 3}, {1, 0, 0}); // 5 units: the model itself, with its box in lines
    const std::vector<uint8_t> near = Draw(RenderMode::Textured);
    EXPECT_EQ(Count(near, Scaled(colour.x * 0.4f, colour.y * 0.4f, colour.z * 0.4f)), 0u);
    EXPECT_GT(Count(near, Scaled(colour.x, colour.y, colour.z)), 20u);
}

// A class whose Draw box is off in Options is neither drawn nor picked.
TEST_F(Scene, ClassesSwitchedOffAreNeitherDrawnNorPicked) {
    Build(7);
    PlaceOneBiped();
    Open();
    const Vector3 colour = CObjectDrawer::ClassColour(OC::Bipeds);
    const Rgb box = Scaled(colour.x * 0.4f, colour.y * 0.4f, colour.z * 0.4f);
    LookFrom({-1, -16, 12}, {1, 0, 0}); // beyond the bipeds' draw distance: a solid box
    const std::vector<uint8_t> shown = Draw(RenderMode::Textured);
    EXPECT_GT(Count(shown, box), 20u);
    Document().SetEditMode(OC::Bipeds);
    Draw(RenderMode::Textured);
    Click(100, 75);
    EXPECT_EQ(Document().SelectedIndex(), 0);

    SettingsRecord record;
    context->session.Settings().CopyRecord(record);
    record.bipedsFlag = 0;
    ASSERT_TRUE(context->session.Settings().Apply(record));
    Document().SetEditMode(OC::None);
    const std::vector<uint8_t> hidden = Draw(RenderMode::Textured);
    EXPECT_EQ(Count(hidden, box), 0u);
    Document().SetEditMode(OC::Bipeds);
    Draw(RenderMode::Textured);
    Click(100, 75);
    EXPECT_EQ(Document().SelectedIndex(), -1);
}

// A part stores its triangle count; its strip holds two indices more, and all of its triangles
// are drawn and counted.
TEST_F(Scene, ModelStripsAreDrawnWhole) {
    std::map<int, size_t> drawn; // red pixels by vertices in the strip
    for (int vertices : {4, 6}) {
        SCOPED_TRACE(vertices);
        context.reset(); // lets go of the map file before it is written again
        Build(7);
        mapwriter::BitmapDesc red;
        red.width = red.height = 4;
        red.format = bitmapformat::kA8R8G8B8;
        red.pixels = mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, 0xFFFF0000),
                                                   bitmapformat::kA8R8G8B8);
        const TagId paint = mapwriter::AddShader(
            *writer, "shaders\\paint", {mapwriter::AddBitmap(*writer, "bitmaps\\red", {red})});
        const TagId model =
            mapwriter::AddModel(*writer, "models\\band", test::StripModel({paint}, vertices));
        scenario.palettes[OC::Scenery] = {mapwriter::AddObject(*writer, "scen", "band", model)};
        PlacementDesc at;
        at.type = 0;
        scenario.objects[OC::Scenery] = {at};
        Open();
        EXPECT_NE(context->session.Map()
                      .Scenario()
                      .GetSelectionInfoText(OC::Scenery, 0)
                      ->find(Format("Approx. Model Triangle Count: %d\r\n", vertices - 2)),
                  std::string::npos);
        LookFrom({2.5f, -3, 6}, {2.5f, 0.5f, 1});
        drawn[vertices] = Count(Draw(RenderMode::Textured), Rgb{255, 0, 0});
    }
    // Four triangles cover five units of the band, two cover three.
    EXPECT_GT(drawn[6], drawn[4] * 4 / 3);
    EXPECT_GT(drawn[4], 500u);
}

// A level in its own folder (with its bitmaps.map): one BSP per quad of `floors`, each with the
// texture all `colour`, and a scenery object whose model strip starts at x = `rockX`.
std::string WriteLevel(const CTempDir& dir, uint32_t colour,
                       const std::vector<std::array<float, 4>>& floors, float rockX) {
    CMapWriter writer(7);
    mapwriter::BitmapDesc texture;
    texture.width = texture.height = 4;
    texture.format = bitmapformat::kA8R8G8B8;
    texture.pixels =
        mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, colour), texture.format);
    const TagId shader = mapwriter::AddShader(
        writer, "shaders\\floor", {mapwriter::AddBitmap(writer, "bitmaps\\floor", {texture})});
    mapwriter::ScenarioDesc scenario;
    for (const auto& f : floors) {
        mapwriter::BspDesc bsp;
        bsp.lightmaps = {{test::QuadMaterial(shader, f[0], f[1], f[2], f[3], 0)}};
        scenario.bsps.push_back(bsp);
    }
    const mapwriter::ModelDesc model = test::StripModel({shader}, 6, rockX);
    scenario.palettes[OC::Scenery] = {
        mapwriter::AddObject(writer, "scen", "obje", "scenery\\rock", &model)};
    PlacementDesc at;
    at.type = 0;
    scenario.objects[OC::Scenery] = {at};
    mapwriter::AddScenario(writer, "levels\\scene\\scene", scenario);
    writer.Write(dir.File("level.map"));
    writer.WriteBitmapsFile(dir.File("bitmaps.map"));
    return dir.File("level.map");
}

// What a frame keeps from one load (display lists of submeshes and models) is never drawn for
// another load or another BSP.
TEST_F(Scene, ReloadsAndOtherBspsDrawWhatIsLoadedNow) {
    CTempDir first, second;
    const std::string a = WriteLevel(first, 0xFF3366CC, {{-5, -5, 5, 5}}, -3);
    const std::string b = WriteLevel(second, 0xFFCC6633, {{-5, -5, 0, 0}, {0, 0, 5, 5}}, 1);
    const auto render = [this](test::CGlTestContext& c, int bsp) {
        c.session.Document().ShowBsp(bsp);
        c.session.Scene().SetRenderMode(RenderMode::TexturedMesh);
        c.frame.Frame();
        return gl.ReadPixels();
    };
    const auto open = [](test::CGlTestContext& c, const std::string& map) {
        EXPECT_TRUE(c.session.Open(map));
        c.frame.Setup(100);
        c.session.Camera().Camera().Set({0, -10, 10}, {0, 0, 0}, {0, 0, 1});
    };
    test::CGlTestContext reused;
    open(reused, a);
    const std::vector<uint8_t> pictureOfA = render(reused, 0);
    open(reused, b);
    for (int bsp : {0, 1, 0}) {
        SCOPED_TRACE(bsp);
        test::CGlTestContext fresh;
        open(fresh, b);
        const std::vector<uint8_t> expected = render(fresh, bsp);
        EXPECT_NE(expected, pictureOfA);
        EXPECT_TRUE(render(reused, bsp) == expected);
    }
}

// Vertices moved by a command are drawn where they are now at once (the display lists are built
// again), exactly as the saved map draws them when opened anew; undone, as before.
TEST_F(Scene, MovedVerticesAreDrawnWhereTheyAreNow) {
    Build(7);
    Open();
    const std::vector<uint8_t> flat = Draw(RenderMode::TexturedMesh);
    auto raise = MoveVertices(context->session.Map(), 0, 0, {{2, {5, 5, 4}}});
    ASSERT_TRUE(raise.Succeeded());
    ASSERT_TRUE(context->session.Apply(std::move(raise.Value())));
    const std::vector<uint8_t> raised = Draw(RenderMode::TexturedMesh);
    EXPECT_NE(raised, flat);
    ASSERT_TRUE(context->session.Save());
    {
        test::CGlTestContext reopened(".");
        ASSERT_TRUE(reopened.session.Open(dir.File("scene.map")));
        reopened.frame.Setup(100);
        reopened.session.Camera().Camera().Set({0, -10, 10}, {0, 0, 0}, {0, 0, 1});
        reopened.session.Scene().SetRenderMode(RenderMode::TexturedMesh);
        reopened.frame.Frame();
        EXPECT_TRUE(gl.ReadPixels() == raised);
    }
    ASSERT_TRUE(context->session.Document().Undo());
    EXPECT_TRUE(Draw(RenderMode::TexturedMesh) == flat);
}

TEST_F(Scene, PickingFollowsTheNearestNamedHit) {
    Build(7);
    PlacementDesc origin;
    PlacementDesc nearer;
    nearer.x = 1;
    nearer.y = -3;
    nearer.z = 3;
    PlacementDesc farAway;
    farAway.y = 150;
    scenario.objects[OC::Scenery] = {origin, origin, farAway};
    scenario.objects[OC::PlayerSpawns] = {nearer};
    Open();
    CDocument& document = Document();
    document.SetEditMode(OC::Scenery);
    Draw(RenderMode::Textured);
    EXPECT_FALSE(Click(100, 75));           // an object without a type leaves the text alone
    EXPECT_EQ(document.SelectedIndex(), 0); // equal depths: the first drawn

    document.SetEditMode(OC::PlayerSpawns);
    LookFrom({1, -8, 8}, {1, -3, 3});
    Draw(RenderMode::Textured);
    const auto spawn = Click(100, 75);
    EXPECT_EQ(document.SelectedIndex(), 0);
    ASSERT_TRUE(spawn);
    EXPECT_EQ(spawn->substr(0, 41), "Object 0 out of 1 objects (0-based index)");
    document.SetEditMode(OC::Scenery);

    LookFrom({2, -6, 6}, {0, 0, 0}); // the spawn marker now stands in front of the scenery
    Draw(RenderMode::Textured);
    EXPECT_FALSE(Click(100, 75));
    EXPECT_EQ(document.SelectedIndex(), -1);

    context->frame.ApplyViewSettings(1000);
    LookFrom({0, 130, 2}, {0, 150, 0}); // object 2 is visible 20 units ahead...
    Draw(RenderMode::Textured);
    Click(100, 75);
    EXPECT_EQ(document.SelectedIndex(), 2);
    LookFrom({0, 30, 2}, {0, 150, 0}); // ...but not pickable 120 units ahead
    Draw(RenderMode::Textured);
    Click(100, 75);
    EXPECT_EQ(document.SelectedIndex(), -1);

    document.SetEditMode(OC::None);
    LookFrom({0, -10, 10}, {0, 0, 0});
    Draw(RenderMode::Textured);
    Click(100, 75);
    EXPECT_EQ(document.SelectedIndex(), -1);
}

TEST_F(Scene, MeshInfoModePicksSubmeshes) {
    Build(7);
    scenario.bsps[0].lightmaps[0].push_back(test::QuadMaterial(shader, 20, 20, 30, 30, 0));
    Open();
    CDocument& document = Document();
    document.SetEditMode(OC::BspMeshInfo);
    EXPECT_EQ(document.SelectableCount(), 2);
    Draw(RenderMode::TexturedMesh);
    EXPECT_EQ(Click(100, 100), context->session.Map().Bsps().GetMeshInfo(0, 0));
    EXPECT_EQ(document.SelectedIndex(), 0);
    Click(2, 2); // nothing there
    EXPECT_EQ(document.SelectedIndex(), -1);
}

// The picked submesh is outlined in yellow over the level in every render mode, and only it.
TEST_F(Scene, TheSubmeshPickedForMeshInfoIsOutlined) {
    Build(7);
    mapwriter::BitmapDesc green;
    green.width = green.height = 4;
    green.format = bitmapformat::kA8R8G8B8;
    green.pixels =
        mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, 0xFF00AA00), green.format);
    const TagId other = mapwriter::AddShader(
        *writer, "shaders\\grass", {mapwriter::AddBitmap(*writer, "bitmaps\\grass", {green})});
    scenario.bsps[0].lightmaps[0].push_back(test::QuadMaterial(other, -5, 6, 5, 16, 0));
    Open();
    CDocument& document = Document();
    const Rgb yellow{255, 255, 0};
    // Where the first quad lies on screen, from a frame that fills it in one colour.
    const std::vector<uint8_t> plain = Draw(RenderMode::Textured);
    int top = gl.Height(), bottom = -1;
    for (int y = 0; y < gl.Height(); ++y) {
        if (At(plain, gl.Width() / 2, y) == Rgb{0x33, 0x66, 0xCC}) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    document.SetEditMode(OC::BspMeshInfo);
    for (RenderMode mode :
         {RenderMode::Textured, RenderMode::TexturedMesh, RenderMode::Wireframe}) {
        SCOPED_TRACE(static_cast<int>(mode));
        document.Select(-1);
        EXPECT_EQ(Count(Draw(mode), yellow), 0u);
        document.Select(0);
        const std::vector<uint8_t> pixels = Draw(mode);
        EXPECT_GT(Count(pixels, yellow), 200u);
        size_t outside = 0; // yellow beyond the first quad's rows, a line's width of slack
        for (int y = 0; y < gl.Height(); ++y)
            for (int x = 0; x < gl.Width(); ++x)
                outside += At(pixels, x, y) == yellow && (y < top - 2 || y > bottom + 2);
        EXPECT_EQ(outside, 0u);
        document.Select(1);
        EXPECT_GT(Count(Draw(mode), yellow), 100u);
    }
    document.SetEditMode(OC::Vehicles); // other modes outline nothing
    EXPECT_EQ(Count(Draw(RenderMode::Textured), yellow), 0u);
}

TEST_F(Scene, PointModeSendsEveryCornerOnce) {
    Build(7);
    Open();
    context->session.Scene().SetRenderMode(RenderMode::Point);
    context->frame.Frame();
    std::vector<GLfloat> feedback(4096);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    context->frame.RenderScene();
    const int values = glRenderMode(GL_RENDER);
    int points = 0;
    for (int i = 0; i < values;) {
        const auto token = static_cast<GLenum>(feedback[static_cast<size_t>(i)]);
        ASSERT_EQ(token, static_cast<GLenum>(GL_POINT_TOKEN));
        ++points;
        i += 4;
    }
    // Two triangles over four corners: a shared corner would only cover its pixel again. The
    // far marker is clipped.
    EXPECT_EQ(points, 4);
}

} // namespace
} // namespace vexlan
