// The Lit render mode on a real GL context: lightmaps, detail maps, alpha tests, transparency and
// the sky, at pixels whose colours follow from the written level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>

#include "gl/ModelPreviewFrame.h"
#include "mapwriter/Bitmaps.h"
#include "support/GlContext.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::BspMaterialDesc;
using mapwriter::CMapWriter;
using mapwriter::EnvironmentShaderDesc;
using OC = ObjectClass;
using test::CTempDir;

// A colour as three channels 0..255.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Within 3 in every channel: GL rounds its products its own way.
bool Near(const Rgb& a, const Rgb& b) {
    constexpr int kTolerance = 3;
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

Rgb FromArgb(uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
            static_cast<int>(argb & 0xFF)};
}

// Channel by channel: clamp(f(a / 255, b / 255)) as a byte.
template <typename F> Rgb Combine(const Rgb& a, const Rgb& b, F f) {
    auto one = [&f](int x, int y) {
        const float v = std::clamp(
            f(static_cast<float>(x) / 255.0f, static_cast<float>(y) / 255.0f), 0.0f, 1.0f);
        return static_cast<int>(std::lround(v * 255.0f));
    };
    return {one(a.r, b.r), one(a.g, b.g), one(a.b, b.b)};
}

Rgb Times(const Rgb& a, const Rgb& b) {
    return Combine(a, b, [](float x, float y) { return x * y; });
}

Rgb Mix(const Rgb& over, float alpha, const Rgb& under) {
    return Combine(over, under, [alpha](float x, float y) { return x * alpha + y * (1 - alpha); });
}

class Lit : public test::CGlTest {
protected:
    // A bitmap of `width` x `height` pixels given as 0xAARRGGBB, in `format`.
    TagId Bitmap(const std::string& name, const std::vector<uint32_t>& argb, int width = 4,
                 int format = bitmapformat::kA8R8G8B8) {
        mapwriter::BitmapDesc bitmap;
        bitmap.width = static_cast<int16_t>(width);
        bitmap.height = static_cast<int16_t>(argb.size() / static_cast<size_t>(width));
        bitmap.format = static_cast<int16_t>(format);
        bitmap.pixels = mapwriter::EncodeUncompressed(argb, format);
        return mapwriter::AddBitmap(writer, "bitmaps\\" + name, {bitmap});
    }
    TagId Uniform(const std::string& name, uint32_t argb) {
        return Bitmap(name, std::vector<uint32_t>(16, argb));
    }
    // A lightmap bitm of one 16-bit bitmap per colour.
    TagId Lightmaps(const std::vector<uint32_t>& colours) {
        std::vector<mapwriter::BitmapDesc> pages;
        for (uint32_t colour : colours) {
            mapwriter::BitmapDesc page;
            page.width = page.height = 4;
            page.format = bitmapformat::kR5G6B5;
            page.pixels =
                mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, colour), page.format);
            pages.push_back(page);
        }
        return mapwriter::AddBitmap(writer, "bitmaps\\lightmaps", pages);
    }
    TagId Environment(const std::string& name, EnvironmentShaderDesc desc) {
        return mapwriter::AddEnvironmentShader(writer, "shaders\\" + name, desc);
    }
    TagId Environment(const std::string& name, TagId base) {
        EnvironmentShaderDesc desc;
        desc.base = base;
        return Environment(name, desc);
    }

    // A lit quad over [x0, x1] x [-6, 6] at height z: lightmap coordinates in the middle of the
    // lightmap bitmap, which is one colour anyway.
    static BspMaterialDesc Quad(TagId shader, float x0, float x1, float z = 0) {
        BspMaterialDesc quad = test::QuadMaterial(shader, x0, -6, x1, 6, z);
        for (mapwriter::VertexDesc& v : quad.vertices)
            v.lu = v.lv = 0.5f, v.nz = 1;
        quad.lightmapVertices = true;
        return quad;
    }

    // One BSP whose lightmaps hold these materials, with these bitmap indices.
    void Level(TagId lightmapTag, std::vector<std::vector<BspMaterialDesc>> lightmaps,
               std::vector<int16_t> indices) {
        mapwriter::BspDesc bsp;
        bsp.lightmap = lightmapTag;
        bsp.lightmaps = std::move(lightmaps);
        bsp.lightmapIndices = std::move(indices);
        scenario.bsps = {bsp};
    }

    void Open() {
        mapwriter::AddScenario(writer, "levels\\lit\\lit", scenario);
        writer.Write(dir.File("lit.map"));
        writer.WriteBitmapsFile(dir.File("bitmaps.map"));
        context = std::make_unique<test::CGlTestContext>(".");
        ASSERT_TRUE(context->session.Open(dir.File("lit.map")));
        context->frame.Setup(100);
        LookFrom({0, -1, 12}, {0, 0, 0});
    }

    void LookFrom(Vector3 eye, Vector3 at) {
        context->session.Camera().Camera().Set(eye, at, {0, 0, 1});
    }

    std::vector<uint8_t> Draw(RenderMode mode) {
        context->session.Scene().SetRenderMode(mode);
        context->frame.Frame();
        return gl.ReadPixels();
    }

    Rgb At(const std::vector<uint8_t>& pixels, int x, int y = 75) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(gl.Width()) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    // The lines the log holds that tell why something is not drawn lit.
    size_t LitNotes() const {
        return static_cast<size_t>(std::count_if(
            context->log.Lines().begin(), context->log.Lines().end(),
            [](const LogLine& line) { return line.text.rfind("Lit mode:", 0) == 0; }));
    }

    // The colour the map's decoder gives bitmap `record` of bitm `tag` (a 16-bit lightmap is not
    // exactly what was written).
    Rgb Decoded(TagId tag, size_t record = 0) const {
        const CTextureManager& textures = context->session.Map().Textures();
        const TagRelation& relation =
            context->session.Map().Tags().Record(context->session.Map().Tags().IndexOf(tag));
        const auto decoded = textures.Decode(relation.bitmapOrdinal, record);
        return decoded ? FromArgb(decoded->pixels[5]) : Rgb{-1, -1, -1};
    }

    CTempDir dir;
    CMapWriter writer{7};
    mapwriter::ScenarioDesc scenario;
    std::unique_ptr<test::CGlTestContext> context;
};

// Screen columns over world x = -4, 0 and 4 (the camera looks down on the origin).
constexpr int kLeft = 40, kMiddle = 100, kRight = 160;

constexpr uint32_t kBase = 0xFFC86432; // (200, 100, 50)
const Rgb kBaseRgb{200, 100, 50};

TEST_F(Lit, EachMaterialIsItsBaseTimesTheLightmapBitmapItsIndexNames) {
    const TagId shader = Environment("ground", Uniform("ground", kBase));
    const TagId lightmaps = Lightmaps({0xFFFF8040, 0xFF40FF80});
    // Lightmap 0 names bitmap 1, lightmap 1 bitmap 0; lightmap 2 is unlit (-1).
    Level(lightmaps, {{Quad(shader, -6, -2)}, {Quad(shader, -2, 2)}, {Quad(shader, 2, 6)}},
          {1, 0, -1});
    Open();
    const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
    EXPECT_PRED2(Near, At(lit, kLeft), Times(kBaseRgb, Decoded(lightmaps, 1)));
    EXPECT_PRED2(Near, At(lit, kMiddle), Times(kBaseRgb, Decoded(lightmaps, 0)));
    EXPECT_PRED2(Near, At(lit, kRight), kBaseRgb);
    EXPECT_EQ(LitNotes(), 0u) << context->log.Text();
    // The other modes are as they were.
    EXPECT_PRED2(Near, At(Draw(RenderMode::Textured), kLeft), kBaseRgb);
}

// A lightmap that cannot be drawn leaves its material as the Textured mode draws it, and the log
// says so in one line, however often the BSP is drawn.
TEST_F(Lit, UnfitLightmapsDrawAsTexturedAndSaySoOnce) {
    struct Case {
        const char* what;
        int16_t index;
        bool withBitmap;
        std::optional<int32_t> lightmapCount;
        const char* said;
    };
    const Case cases[] = {
        {"index past the bitmaps", 2, true, std::nullopt, "names lightmap bitmap 2 of 2"},
        {"counts that disagree", 0, true, 5, "has 5 lightmap vertices for 4 vertices"},
        {"no lightmap bitmap", 0, false, std::nullopt, "names no lightmap bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        const TagId shader = Environment("ground", Uniform("ground", kBase));
        const TagId lightmaps = Lightmaps({0xFF808080, 0xFF404040});
        BspMaterialDesc quad = Quad(shader, -6, 6);
        quad.lightmapCountOverride = c.lightmapCount;
        Level(c.withBitmap ? lightmaps : 0, {{quad}}, {c.index});
        Open();
        const std::vector<uint8_t> textured = Draw(RenderMode::Textured);
        for (int frame = 0; frame < 3; ++frame)
            EXPECT_TRUE(Draw(RenderMode::Lit) == textured);
        ASSERT_EQ(LitNotes(), 1u) << context->log.Text();
        EXPECT_NE(context->log.Text().find(c.said), std::string::npos) << context->log.Text();
    }
}

TEST_F(Lit, XboxMapsDrawLitAsTexturedAndSaySoOnce) {
    writer = CMapWriter(5);
    scenario = {};
    const TagId shader = Environment("ground", Uniform("ground", kBase));
    const TagId lightmaps = Lightmaps({0xFF808080});
    Level(lightmaps, {{Quad(shader, -6, 0)}, {Quad(shader, 0, 6)}}, {0, -1});
    Open();
    const std::vector<uint8_t> textured = Draw(RenderMode::Textured);
    EXPECT_TRUE(Draw(RenderMode::Lit) == textured);
    EXPECT_TRUE(Draw(RenderMode::Lit) == textured);
    ASSERT_EQ(LitNotes(), 1u) << context->log.Text();
    EXPECT_NE(context->log.Text().find("Xbox"), std::string::npos);
}

// Base (0.4, 0.6, 0.8) under a grey detail map, by detail function.
TEST_F(Lit, DetailMapsChangeTheBaseByTheirFunction) {
    const Rgb base{102, 153, 204};
    struct Case {
        uint16_t function;
        int detail;
        float (*f)(float, float);
    };
    const Case cases[] = {
        {0, 191, [](float b, float d) { return 2 * b * d; }},
        {0, 96, [](float b, float d) { return 2 * b * d; }},
        {1, 128, [](float b, float d) { return b * d; }},
        {2, 191, [](float b, float d) { return b + 2 * d - 1; }},
        {2, 77, [](float b, float d) { return b + 2 * d - 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "function " << c.function << ", detail " << c.detail);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        EnvironmentShaderDesc desc;
        desc.base = Uniform("base", 0xFF6699CC);
        desc.detailFunction = c.function;
        const uint32_t grey = 0xFF000000u | static_cast<uint32_t>(c.detail) * 0x010101u;
        desc.primaryDetail = {Uniform("detail", grey), 4.0f};
        Level(0, {{Quad(Environment("detailed", desc), -6, 6)}}, {-1});
        Open();
        const Rgb detail{c.detail, c.detail, c.detail};
        EXPECT_PRED2(Near, At(Draw(RenderMode::Lit), kMiddle), Combine(base, detail, c.f));
    }
}

// In the blended types the base map's alpha takes the primary detail map where it is 1 and the
// secondary where it is 0; micro detail goes over the result.
TEST_F(Lit, BlendedTypesChooseTheirDetailMapByTheBaseAlpha) {
    EnvironmentShaderDesc desc;
    // Opaque on the left (u < 1/2), clear on the right; the texture is four texels wide.
    desc.base = Bitmap("base", {0xFF6699CC, 0xFF6699CC, 0x006699CC, 0x006699CC}, 4);
    desc.type = 1;
    desc.detailFunction = 1; // multiply
    desc.primaryDetail = {Uniform("primary", 0xFF808080), 1.0f};
    desc.secondaryDetail = {Uniform("secondary", 0xFF404040), 1.0f};
    desc.microFunction = 0; // double biased multiply
    desc.microDetail = {Uniform("micro", 0xFFC0C0C0), 2.0f};
    Level(0, {{Quad(Environment("blended", desc), -6, 6)}}, {-1});
    Open();
    const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
    const Rgb base{102, 153, 204}, micro{192, 192, 192};
    const auto doubled = [](float x, float y) { return 2 * x * y; };
    // Quad u runs 0..1 over x -6..6: x = -4 is u 1/6, x = 4 is u 5/6.
    EXPECT_PRED2(Near, At(lit, kLeft), Combine(Times(base, {128, 128, 128}), micro, doubled));
    EXPECT_PRED2(Near, At(lit, kRight), Combine(Times(base, {64, 64, 64}), micro, doubled));
}

// The functions exactly, in every type: the blended types mix the two detail maps by the base
// alpha and apply the function once (a missing map leaves the base as it is where the alpha
// chooses it); the normal type applies it with each map in turn; micro detail goes over that by
// its own function; the lightmap multiplies the result once.
TEST_F(Lit, DetailFunctionsOfEveryTypeAreExact) {
    const Rgb base{102, 153, 204}, primary{191, 191, 191}, secondary{77, 77, 77},
        micro{160, 160, 160};
    const auto f = [](uint16_t function) {
        return [function](float b, float d) {
            return function == 0 ? 2 * b * d : function == 1 ? b * d : b + 2 * d - 1;
        };
    };
    struct Case {
        const char* what;
        uint16_t type, function;
        bool withPrimary, withSecondary;
        uint16_t microFunction; // 3: no micro detail
        bool lit;
        Rgb left, right; // where the base alpha is 1, and 0
    };
    const auto over = [&](Rgb colour, uint16_t function, Rgb detail) {
        return Combine(colour, detail, f(function));
    };
    const Case cases[] = {
        {"blended, double biased add, both", 1, 2, true, true, 3, false, over(base, 2, primary),
         over(base, 2, secondary)},
        {"blended, double biased add, no secondary", 1, 2, true, false, 3, false,
         over(base, 2, primary), base},
        {"blended base specular, multiply, no primary", 2, 1, false, true, 3, false, base,
         over(base, 1, secondary)},
        {"blended, double biased multiply, micro add", 1, 0, true, true, 2, false,
         over(over(base, 0, primary), 2, micro), over(over(base, 0, secondary), 2, micro)},
        {"normal, both in turn, micro multiply", 0, 2, true, true, 1, false,
         over(over(over(base, 2, primary), 2, secondary), 1, micro),
         over(over(over(base, 2, primary), 2, secondary), 1, micro)},
        {"normal, lit", 0, 0, true, false, 3, true, over(base, 0, primary), over(base, 0, primary)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        EnvironmentShaderDesc desc;
        desc.base = Bitmap("base", {0xFF6699CC, 0xFF6699CC, 0x006699CC, 0x006699CC}, 4);
        desc.type = c.type;
        desc.detailFunction = c.function;
        if (c.withPrimary)
            desc.primaryDetail = {Uniform("primary", 0xFFBFBFBF), 3.0f};
        if (c.withSecondary)
            desc.secondaryDetail = {Uniform("secondary", 0xFF4D4D4D), 5.0f};
        if (c.microFunction < 3) {
            desc.microFunction = c.microFunction;
            desc.microDetail = {Uniform("micro", 0xFFA0A0A0), 7.0f};
        }
        const TagId lightmaps = Lightmaps({0xFFC08040});
        Level(c.lit ? lightmaps : 0, {{Quad(Environment("surface", desc), -6, 6)}},
              {static_cast<int16_t>(c.lit ? 0 : -1)});
        Open();
        const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
        const Rgb light = c.lit ? Decoded(lightmaps) : Rgb{255, 255, 255};
        EXPECT_PRED2(Near, At(lit, kLeft), Times(c.left, light));
        if (c.type != 0) {
            EXPECT_PRED2(Near, At(lit, kRight), Times(c.right, light));
        }
    }
}

// A scenery object at the origin whose model is one quad of `shader` over x -halfX..halfX,
// y -halfY..halfY at height z, texture coordinates 0..1 across it.
void PlaceQuadModel(CMapWriter& writer, mapwriter::ScenarioDesc& scenario, TagId shader,
                    float halfX, float halfY, float z) {
    mapwriter::ModelDesc model;
    model.shaders = {shader};
    mapwriter::ModelPartDesc part;
    part.vertices = {{-halfX, -halfY, z, 0, 0},
                     {halfX, -halfY, z, 1, 0},
                     {-halfX, halfY, z, 0, 1},
                     {halfX, halfY, z, 1, 1}};
    part.strip = {0, 1, 2, 3};
    model.geometries = {{part}};
    scenario.palettes[OC::Scenery] = {mapwriter::AddObject(
        writer, "scen", "scenery\\panel", mapwriter::AddModel(writer, "scenery\\panel", model))};
    mapwriter::PlacementDesc at;
    at.type = 0;
    scenario.objects[OC::Scenery] = {at};
}

// A model shader's detail map goes over its base map by its function, at the base coordinates
// times its scales.
TEST_F(Lit, ModelShadersLayTheirDetailMapOverTheBase) {
    for (const uint16_t function : {uint16_t{0}, uint16_t{1}, uint16_t{2}}) {
        SCOPED_TRACE(function);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        mapwriter::ModelShaderDesc shader;
        shader.flags = 4; // not alpha tested
        shader.base = Uniform("paint", 0xFF6699CC);
        shader.detail = {Uniform("grain", 0xFFB0B0B0), 8.0f};
        shader.detailFunction = function;
        PlaceQuadModel(writer, scenario,
                       mapwriter::AddModelShader(writer, "shaders\\paint", shader), 4, 3, 0);
        Level(0, {}, {});
        Open();
        const Rgb detail{176, 176, 176};
        EXPECT_PRED2(Near, At(Draw(RenderMode::Lit), kMiddle),
                     Combine(Rgb{102, 153, 204}, detail, [function](float b, float d) {
                         return function == 0 ? 2 * b * d : function == 1 ? b * d : b + 2 * d - 1;
                     }));
        EXPECT_PRED2(Near, At(Draw(RenderMode::Textured), kMiddle), (Rgb{102, 153, 204}));
    }
}

// Alpha-tested environment shaders keep what their bump map's alpha covers at one half or more.
TEST_F(Lit, AlphaTestedEnvironmentShadersCutWhereTheBumpAlphaIsLow) {
    for (const uint16_t flags : {uint16_t{1}, uint16_t{0}}) {
        SCOPED_TRACE(flags);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        EnvironmentShaderDesc desc;
        desc.flags = flags;
        desc.base = Uniform("fence", kBase);
        desc.bump = {Bitmap("bump", {0xFF8080FF, 0xFF8080FF, 0x008080FF, 0x008080FF}, 4), 1.0f};
        Level(0, {{Quad(Environment("fence", desc), -6, 6)}}, {-1});
        Open();
        const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
        EXPECT_PRED2(Near, At(lit, kLeft), kBaseRgb);
        EXPECT_PRED2(Near, At(lit, kRight), (flags == 1 ? Rgb{0, 0, 0} : kBaseRgb));
    }
}

// A scenery object whose model is one quad over x -4..4, y -3..3 at the origin: its shader's
// base map is opaque on the left half and clear on the right.
void AddLeaves(CMapWriter& writer, mapwriter::ScenarioDesc& scenario, uint16_t flags,
               TagId bitmap) {
    mapwriter::ModelShaderDesc shader;
    shader.flags = flags;
    shader.base = bitmap;
    PlaceQuadModel(writer, scenario, mapwriter::AddModelShader(writer, "shaders\\leaves", shader),
                   4, 3, 0);
}

// A model shader's base alpha cuts its part unless the shader says it is not alpha tested (flag
// bit 2); the Textured mode never cuts. The model preview draws models as Lit does.
TEST_F(Lit, ModelShadersCutByTheirBaseAlphaUnlessNotAlphaTested) {
    for (const uint16_t flags : {uint16_t{0}, uint16_t{4}}) {
        SCOPED_TRACE(flags);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        AddLeaves(writer, scenario, flags,
                  Bitmap("leaves", {0xFFC86432, 0xFFC86432, 0x00C86432, 0x00C86432}, 4));
        Level(0, {}, {});
        Open();
        const Rgb cut = flags == 0 ? Rgb{0, 0, 0} : kBaseRgb;
        EXPECT_PRED2(Near, At(Draw(RenderMode::Textured), 130), kBaseRgb);
        const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
        EXPECT_PRED2(Near, At(lit, 70), kBaseRgb);
        EXPECT_PRED2(Near, At(lit, 130), cut);

        const CModel* model = context->session.Map().Scenario().GetModel(OC::Scenery, 0);
        ASSERT_NE(model, nullptr);
        CModelPreviewFrame preview(context->session.Document(), context->log);
        preview.InitialGlState();
        ModelOrbit orbit;
        orbit.yaw = -90; // from the -y side, nearly straight down
        orbit.pitch = 89;
        preview.Draw(model, orbit, gl.Width(), gl.Height());
        const std::vector<uint8_t> shown = gl.ReadPixels();
        const Rgb background{46, 46, 51}; // the preview's clear colour
        EXPECT_PRED2(Near, At(shown, 75), kBaseRgb);
        EXPECT_PRED2(Near, At(shown, 125), (flags == 0 ? background : kBaseRgb));
        CSceneFrame::InitialGlState(); // the scene's own clear colour again
    }
}

// Transparent shaders are drawn after everything opaque (whatever their place in the BSP), blend
// without writing depth, and the furthest first: one behind the floor is hidden, one in front is
// mixed in, two over each other mix in the order of their distance.
TEST_F(Lit, TransparentSubmeshesBlendOverTheOpaqueOnesFromFarToNear) {
    const TagId floor = Environment("floor", Uniform("floor", 0xFF2040C0));
    const TagId red = mapwriter::AddTransparentShader(writer, "shaders\\glass", "sgla",
                                                      Uniform("red", 0x80FF0000));
    const TagId green = mapwriter::AddTransparentShader(writer, "shaders\\green", "sotr",
                                                        Uniform("green", 0x8000FF00));
    const TagId glow = mapwriter::AddTransparentShader(writer, "shaders\\glow", "schi",
                                                       Uniform("glow", 0xFF402000), 3);
    BspMaterialDesc under = Quad(red, 2, 6, -1); // below the floor: hidden
    // Over the left: red nearer the floor, green nearer the eye, written nearest first.
    Level(0,
          {{Quad(green, -6, -2, 2), Quad(red, -6, -2, 1), under, Quad(glow, -2, 2, 1),
            Quad(floor, -6, 6)}},
          {-1});
    Open();
    const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
    const Rgb blue{32, 64, 192};
    const float half = 128.0f / 255.0f;
    EXPECT_PRED2(Near, At(lit, kRight), blue);
    EXPECT_PRED2(Near, At(lit, kLeft), Mix({0, 255, 0}, half, Mix({255, 0, 0}, half, blue)));
    // Additive (a chicago shader whose framebuffer function adds).
    EXPECT_PRED2(Near, At(lit, kMiddle), Combine(blue, Rgb{64, 32, 0}, std::plus<float>()));
}

// The transparent parts of models are sorted with the level's transparent surfaces by their
// distance: a part above a transparent quad of the level is drawn after it, one below it before.
TEST_F(Lit, TransparentModelPartsSortWithTheLevel) {
    for (const float partHeight : {2.0f, 0.5f}) {
        SCOPED_TRACE(partHeight);
        context.reset();
        writer = CMapWriter(7);
        scenario = {};
        const TagId floor = Environment("floor", Uniform("floor", 0xFF2040C0));
        const TagId red = mapwriter::AddTransparentShader(writer, "shaders\\glass", "sgla",
                                                          Uniform("red", 0x80FF0000));
        const TagId green = mapwriter::AddTransparentShader(writer, "shaders\\green", "sotr",
                                                            Uniform("green", 0x8000FF00));
        PlaceQuadModel(writer, scenario, green, 6, 6, partHeight);
        Level(0, {{Quad(red, -6, 6, 1), Quad(floor, -6, 6)}}, {-1});
        Open();
        const Rgb blue{32, 64, 192}, redRgb{255, 0, 0}, greenRgb{0, 255, 0};
        const float half = 128.0f / 255.0f;
        const Rgb expected = partHeight > 1 ? Mix(greenRgb, half, Mix(redRgb, half, blue))
                                            : Mix(redRgb, half, Mix(greenRgb, half, blue));
        EXPECT_PRED2(Near, At(Draw(RenderMode::Lit), kMiddle), expected);
    }
}

// The sky model of the scenario's first sky: behind everything, wherever the camera is; in Lit
// and, when asked, in the Textured modes.
TEST_F(Lit, TheSkyIsDrawnFirstAroundTheCamera) {
    mapwriter::ModelShaderDesc skyShader;
    skyShader.flags = 4;
    skyShader.base = Uniform("sky", 0xFF60A0E0);
    mapwriter::ModelDesc dome;
    dome.shaders = {mapwriter::AddModelShader(writer, "shaders\\sky", skyShader)};
    // A box of 30 units around its centre, one strip per face.
    dome.geometries.emplace_back();
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-30.0f, 30.0f}) {
            mapwriter::ModelPartDesc face;
            for (int corner = 0; corner < 4; ++corner) {
                float p[3];
                p[axis] = side;
                p[(axis + 1) % 3] = corner & 1 ? 30.0f : -30.0f;
                p[(axis + 2) % 3] = corner & 2 ? 30.0f : -30.0f;
                face.vertices.push_back({p[0], p[1], p[2], 0.5f, 0.5f});
            }
            face.strip = {0, 1, 2, 3};
            dome.geometries[0].push_back(face);
        }
    scenario.skies = {
        mapwriter::AddSky(writer, "sky\\sky", mapwriter::AddModel(writer, "sky\\dome", dome))};
    const TagId floor = Environment("floor", Uniform("floor", kBase));
    Level(0, {{Quad(floor, -2, 2)}}, {-1});
    Open();
    const Rgb sky{96, 160, 224};
    for (const Vector3 eye : {Vector3{0, -1, 12}, Vector3{1000, -1, 12}}) {
        SCOPED_TRACE(eye.x);
        LookFrom(eye, {eye.x, 0, 0});
        const std::vector<uint8_t> lit = Draw(RenderMode::Lit);
        EXPECT_PRED2(Near, At(lit, 5, 5), sky);
        if (eye.x == 0) {
            EXPECT_PRED2(Near, At(lit, kMiddle), kBaseRgb); // the floor hides the sky
        }
    }
    LookFrom({0, -1, 12}, {0, 0, 0});
    EXPECT_PRED2(Near, At(Draw(RenderMode::Textured), 5, 5), (Rgb{0, 0, 0}));
    context->session.Scene().SetSkyInTexturedModes(true);
    EXPECT_PRED2(Near, At(Draw(RenderMode::TexturedMesh), 5, 5), sky);
    EXPECT_PRED2(Near, At(Draw(RenderMode::Textured), kMiddle), kBaseRgb);
}

} // namespace
} // namespace vexlan
