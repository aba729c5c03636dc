// The level as glTF 2.0: what the file holds, read back with tinygltf, against what the session
// loaded and what the 3D view draws; and the Khronos validator's verdict on every export.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

#include "common/Format.h"
#include "demo/CanyonLevel.h"
#include "export/GltfExporter.h"
#include "export/LightmapDetail.h"
#include "mapwriter/Bitmaps.h"
#include "support/GlContext.h"
#include "support/GltfReading.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::BitmapDesc;
using mapwriter::BspDesc;
using mapwriter::BspMaterialDesc;
using mapwriter::CMapWriter;
using mapwriter::ModelDesc;
using mapwriter::PlacementDesc;
using test::CTempDir;

// Back from the document's y-up metres to the map's z-up world units.
Vector3 MapPoint(Vector3 scene, float scale) {
    // Inverts the export's axis mapping checked in BspGeometry, which sends map (x, y, z) to (x s,
    // z s, -y s). With s = 0.5, map (1, 2, 3) becomes (0.5, 1.5, -1), and this brings it back to
    // (1, 2, 3).
    return {scene.x / scale, -scene.z / scale, scene.y / scale};
}

// Compares component by component with non-fatal checks, so every mismatching axis is reported.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads vertex `vertex` from a flat array of three floats per vertex; the caller keeps the index
// in range.
Vector3 At(const std::vector<float>& values, size_t vertex) {
    return {values[3 * vertex], values[3 * vertex + 1], values[3 * vertex + 2]};
}

// The validator's report on `files`; its exit status 0 means no error and no warning.
std::pair<int, std::string> Validate(const std::vector<std::string>& files) {
    // The script and validator paths are string macros joined at compile time. Each path is
    // single-quoted, so names with spaces such as "level one.gltf" reach the shell as one
    // argument.
    std::string command = "node '" VEXLAN_VALIDATE_SCRIPT "' '" VEXLAN_GLTF_VALIDATOR "'";
    for (const std::string& file : files)
        command += " '" + file + "'";
    // stderr is merged into the pipe so the report holds every message the validator prints.
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    // -1 with a message stands for "could not start"; no validator status is ever negative.
    if (pipe == nullptr)
        return {-1, "cannot run node"};
    char buffer[4096];
    // Reads in chunks of at most 4095 characters until end of output, keeping the whole report.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    const int status = pclose(pipe);
    // Only a normal exit yields the validator's own code; a run ended by a signal reports -1.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

void ExpectValid(const std::vector<std::string>& files) {
    // A fatal assertion inside a void helper: the validator run is skipped and the message says
    // where the validator comes from.
    ASSERT_TRUE(std::filesystem::exists(VEXLAN_GLTF_VALIDATOR))
        << "the glTF validator is missing: scripts/test installs it into .cache/gltf-validator";
    const auto [status, report] = Validate(files);
    // The full report is printed only when the status is non-zero.
    EXPECT_EQ(status, 0) << report;
}

// A level written with the map writer, opened in a headless session and exported; the tables
// of cases below build their maps with it.
class Export : public ::testing::Test {
public:
    // Starts a new map of the given version (7 for PC, 5 for Xbox in the instantiations below) and
    // clears any scenario left from a previous build in the same test.
    void Begin(int32_t version) {
        writer = std::make_unique<CMapWriter>(version);
        scenario = {};
    }

    // Adds a one-record bitmap tag at bitmaps\name and a shader at shaders\name that uses it. The
    // exported material is later looked up by that shader path.
    TagId Shader(const std::string& name, const BitmapDesc& bitmap) {
        const TagId tag = mapwriter::AddBitmap(*writer, "bitmaps\\" + name, {bitmap});
        return mapwriter::AddShader(*writer, "shaders\\" + name, {tag});
    }

    // Writes the map (and the bitmaps.map of a PC map, unless told not to) and opens it.
    void Open(bool withScenario = true, bool withBitmaps = true) {
        // The scenario is added last, so whatever the test placed in `scenario` beforehand is
        // included. The no_scenario case passes false here.
        if (withScenario)
            mapwriter::AddScenario(*writer, "levels\\test\\test", scenario);
        ASSERT_TRUE(writer->Write(dir.File("test.map")));
        if (withBitmaps) {
            ASSERT_TRUE(writer->WriteBitmapsFile(dir.File("bitmaps.map")));
        }
        // The context opens on the temporary folder after both files exist, so a PC map's
        // bitmaps.map is found beside it. Without withBitmaps the textures cannot be read.
        context = std::make_unique<test::CTestContext>(dir.Path().string());
        ASSERT_TRUE(context->session.Open(dir.File("test.map")));
    }

    Outcome Run(GltfExportOptions options) {
        // With no path given, the export goes to test.glb, which Read() opens by default.
        if (options.path.empty())
            options.path = dir.File("test.glb");
        // The log is cleared first so its text covers this export alone.
        exportLog.Clear();
        CNoProgress progress;
        return ExportGltf(context->session.Map(), options, exportLog, progress);
    }

    tinygltf::Model Read(const std::string& name = "test.glb") {
        return test::ReadGltf(dir.File(name));
    }

    // Opens the map and reads its export --lighting back.
    tinygltf::Model OpenAndExportLit() {
        Open();
        GltfExportOptions options;
        options.lighting = true;
        EXPECT_TRUE(Run(options).Succeeded()) << exportLog.Text();
        return Read();
    }

    CTempDir dir;
    std::unique_ptr<CMapWriter> writer;
    mapwriter::ScenarioDesc scenario;
    std::unique_ptr<test::CTestContext> context;
    CRecordingLog exportLog;
};

// Two BSPs of two submeshes each: flat and sloped quads, PC vertices with their normals.
BspDesc TwoSubmeshes(const std::string& path, TagId shader, float offset) {
    BspDesc bsp;
    bsp.path = path;
    BspMaterialDesc flat = test::QuadMaterial(shader, offset, 0, offset + 4, 3, 1);
    for (auto& v : flat.vertices)
        v.nz = 1;
    BspMaterialDesc slope;
    slope.shader = shader;
    const float n = 1 / std::sqrt(2.0f);
    slope.vertices = {{offset, 5, 0, 0, 0, 0, -n, n},
                      {offset + 2, 5, 0, 1, 0, 0, -n, n},
                      {offset + 2, 7, 2, 1, 1, 0, -n, n},
                      {offset, 7, 2, 0, 1, 0, -n, n},
                      {99, 99, 99, 0, 0, 0, 0, 1}}; // used by no triangle
    slope.triangles = {{0, 1, 2}, {0, 2, 3}};
    // Each inner list is one lightmap group's materials; two groups yield the two primitives
    // asserted below.
    bsp.lightmaps = {{flat}, {slope}};
    return bsp;
}

// A 4 x 4 R5G6B5 bitmap of one colour. R5G6B5 takes two bytes per pixel, hence the 2 passed to
// Swizzle for Xbox (version 5) maps.
BitmapDesc Plain(int version, uint32_t argb = 0xFF406080) {
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = 4;
    bitmap.format = bitmapformat::kR5G6B5;
    bitmap.pixels = mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, argb), bitmap.format);
    if (version == 5)
        bitmap.pixels = mapwriter::Swizzle(bitmap.pixels, 4, 4, 2);
    return bitmap;
}

// One parameter set: the map version and the export's scale.
struct Layout {
    int32_t version;
    float scale;
};

class BspGeometry : public Export, public ::testing::WithParamInterface<Layout> {};

// For every BSP node and each of its two primitives, every index is traced back to its source
// vertex. The transformed position must be map (x, y, z) turned to (x s, z s, -y s): map (10, 5,
// 0) at scale 0.5 becomes (5, 0, -2.5). UVs must match exactly, and normals must be unit length.
TEST_P(BspGeometry, IsTheMapsTurnedAndScaled) {
    const auto [version, scale] = GetParam();
    Begin(version);
    const TagId shader = Shader("ground", Plain(version));
    scenario.bsps = {TwoSubmeshes("levels\\test\\first", shader, 0),
                     TwoSubmeshes("levels\\test\\second", shader, 10)};
    Open();
    GltfExportOptions options;
    options.allBsps = true;
    options.scale = scale;
    ASSERT_TRUE(Run(options).Succeeded());
    const tinygltf::Model model = Read();
    const CBspManager& bsps = context->session.Map().Bsps();
    for (int b = 0; b < bsps.GetBspCount(); ++b) {
        // A BSP's node is named after the BSP's name, so the nodes are found in the session's BSP
        // order.
        const int node = test::NodeNamed(model, bsps.GetBspNames()[static_cast<size_t>(b)]);
        ASSERT_GE(node, 0);
        const test::Matrix world = test::WorldMatrix(model, node);
        const tinygltf::Mesh& mesh =
            model.meshes[static_cast<size_t>(model.nodes[static_cast<size_t>(node)].mesh)];
        ASSERT_EQ(mesh.primitives.size(), 2u);
        for (size_t k = 0; k < 2; ++k) {
            const Submesh& submesh = bsps.GetBsp(b)->GetSubmesh(static_cast<int>(k));
            const tinygltf::Primitive& primitive = mesh.primitives[k];
            const auto positions = test::Floats(model, primitive.attributes.at("POSITION"));
            const auto normals = test::Floats(model, primitive.attributes.at("NORMAL"));
            const auto uvs = test::Floats(model, primitive.attributes.at("TEXCOORD_0"));
            const auto indices = test::Indices(model, primitive.indices);
            // Equal index counts with per-index comparison mean the export keeps each submesh's
            // triangles in their order.
            ASSERT_EQ(indices.size(), submesh.indices.size());
            for (size_t i = 0; i < indices.size(); ++i) {
                const size_t source = submesh.indices[i];
                const Vector3 p = test::Transform(world, At(positions, indices[i]));
                ExpectNear(p,
                           {submesh.Position(source).x * scale, submesh.Position(source).z * scale,
                            -submesh.Position(source).y * scale},
                           1e-5f);
                EXPECT_EQ(uvs[2 * indices[i]], submesh.U(source));
                EXPECT_EQ(uvs[2 * indices[i] + 1], submesh.V(source));
                const Vector3 normal = At(normals, indices[i]);
                EXPECT_NEAR(Length(normal), 1.0f, 1e-6f);
                // PC vertices bring their own normal; Xbox triangles get their face's.
                const Vector3 expected =
                    k == 0 ? Vector3{0, 0, 1}
                           : Vector3{0, -1 / std::sqrt(2.0f), 1 / std::sqrt(2.0f)};
                ExpectNear(normal, expected, 1e-6f);
            }
        }
    }
}

// Three layouts: PC at the default metres-per-unit scale, Xbox unscaled, and PC at half scale. The
// name joins the platform with the case index, giving Pc0, Xbox1 and Pc2.
INSTANTIATE_TEST_SUITE_P(Layouts, BspGeometry,
                         ::testing::Values(Layout{7, kMetresPerWorldUnit}, Layout{5, 1.0f},
                                           Layout{7, 0.5f}),
                         [](const auto& info) {
                             return std::string(info.param.version == 7 ? "Pc" : "Xbox") +
                                    std::to_string(info.index);
                         });

TEST_F(Export, OneBspUnlessAllAreAsked) {
    Begin(7);
    const TagId shader = Shader("ground", Plain(7));
    scenario.bsps = {TwoSubmeshes("levels\\test\\first", shader, 0),
                     TwoSubmeshes("levels\\test\\second", shader, 10)};
    Open();
    GltfExportOptions options;
    // BSP indices count from zero, so 1 selects only the second BSP.
    options.bsp = 1;
    ASSERT_TRUE(Run(options).Succeeded());
    tinygltf::Model model = Read();
    EXPECT_LT(test::NodeNamed(model, "levels\\test\\first"), 0);
    EXPECT_GE(test::NodeNamed(model, "levels\\test\\second"), 0);
    // Only two BSPs exist, so index 2 must fail with a message naming it.
    options.bsp = 2;
    const Outcome missing = Run(options);
    EXPECT_FALSE(missing.Succeeded());
    EXPECT_EQ(missing.Told().detail, "Could not export: the map has no BSP 2.");
}

// ---- Materials and their textures ----

struct FormatCase {
    const char* name;
    int format;
    // Alpha of pixels with odd index; even pixels get 0xFF.
    uint32_t alphaOfOddPixels; // the other pixels are opaque
    const char* alphaMode;
    // The component count expected in the exported image: 3 when alpha is dropped, 4 when kept.
    int channels;
};

// An 8 x 8 bitmap in `format`: a colour ramp whose odd pixels carry the given alpha.
BitmapDesc Ramp(const FormatCase& c, int version) {
    std::vector<uint32_t> argb(64);
    for (uint32_t i = 0; i < 64; ++i)
        argb[i] = (i % 2 ? c.alphaOfOddPixels : 0xFFu) << 24 | (i * 4) << 16 | (255 - i * 3) << 8 |
                  (i * 7 % 256);
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = 8;
    bitmap.format = static_cast<int16_t>(c.format);
    if (c.format >= bitmapformat::kDxt1 && c.format <= bitmapformat::kDxt5)
        bitmap.pixels = mapwriter::EncodeDxt(argb, 8, 8, c.format);
    else
        bitmap.pixels = mapwriter::EncodeUncompressed(argb, c.format);
    // Xbox maps swizzle only the uncompressed formats. The bytes per pixel come from the encoded
    // size: 256 bytes over 64 pixels gives 4 for A8R8G8B8.
    if (version == 5 && c.format < bitmapformat::kDxt1)
        bitmap.pixels =
            mapwriter::Swizzle(bitmap.pixels, 8, 8, static_cast<int>(bitmap.pixels.size() / 64));
    return bitmap;
}

// One DXT1 block in three-colour mode: the top half blue, the bottom half transparent.
BitmapDesc Dxt1WithHoles() {
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = 4;
    bitmap.format = bitmapformat::kDxt1;
    // Eight bytes are one DXT1 block, which covers the whole 4 x 4 bitmap.
    bitmap.pixels = {0x1F, 0x00, 0x00, 0xF8, 0x00, 0x00, 0xFF, 0xFF};
    return bitmap;
}

// The expected alpha mode follows the alpha values present: all 0xFF gives OPAQUE, only 0x00 and
// 0xFF gives MASK, any value in between gives BLEND. X8R8G8B8 is OPAQUE with 3 channels even
// though its odd pixels carry zero there.
const FormatCase kFormats[] = {
    {"r5g6b5", bitmapformat::kR5G6B5, 0xFF, "OPAQUE", 3},
    {"x8r8g8b8", bitmapformat::kX8R8G8B8, 0x00, "OPAQUE", 3},
    {"a8r8g8b8_opaque", bitmapformat::kA8R8G8B8, 0xFF, "OPAQUE", 3},
    {"a8r8g8b8_blend", bitmapformat::kA8R8G8B8, 0x80, "BLEND", 4},
    {"a1r5g5b5_mask", bitmapformat::kA1R5G5B5, 0x00, "MASK", 4},
    {"dxt1", bitmapformat::kDxt1, 0xFF, "OPAQUE", 3},
    {"dxt3_opaque", bitmapformat::kDxt3, 0xFF, "OPAQUE", 3},
    {"dxt3_blend", bitmapformat::kDxt3, 0x70, "BLEND", 4},
    {"dxt5_blend", bitmapformat::kDxt5, 0x90, "BLEND", 4},
    // Alpha only ever fully on or off cuts, whatever the format holds it in.
    {"dxt5_holes", bitmapformat::kDxt5, 0x00, "MASK", 4},
    {"a8r8g8b8_holes", bitmapformat::kA8R8G8B8, 0x00, "MASK", 4},
    {"dxt3_holes", bitmapformat::kDxt3, 0x00, "MASK", 4},
};

class Textures : public Export, public ::testing::WithParamInterface<int32_t> {
protected:
    // A floor per format, and one whose bitmap is in a format nothing decodes.
    void BuildFormats() {
        const int32_t version = GetParam();
        Begin(version);
        BspDesc bsp;
        bsp.lightmaps.emplace_back();
        float x = 0;
        for (const FormatCase& c : kFormats) {
            bsp.lightmaps[0].push_back(
                test::QuadMaterial(Shader(c.name, Ramp(c, version)), x, 0, x + 1, 1, 0));
            x += 2;
        }
        bsp.lightmaps[0].push_back(
            test::QuadMaterial(Shader("dxt1_holes", Dxt1WithHoles()), x, 0, x + 1, 1, 0));
        BitmapDesc undecoded = Plain(version);
        undecoded.format = 4;
        bsp.lightmaps[0].push_back(
            test::QuadMaterial(Shader("undecoded", undecoded), x + 2, 0, x + 3, 1, 0));
        scenario.bsps = {bsp};
        Open();
    }

    // The decoder's pixels of the bitmap that a shader's texture index names.
    DecodedBitmap Decoded(const std::string& shaderName) {
        const CBsp& bsp = *context->session.Map().Bsps().GetBsp(0);
        for (int k = 0; k < bsp.SubmeshCount(); ++k) {
            const Submesh& submesh = bsp.GetSubmesh(k);
            if (context->session.Map().Tags().TagNameOf(submesh.ShaderId()) == shaderName)
                return *context->session.Map().Textures().Decode(submesh.textureIndex, 0);
        }
        ADD_FAILURE() << "no submesh of " << shaderName;
        return {};
    }

    // The image of a material's base colour texture.
    const tinygltf::Image& ImageOf(const tinygltf::Model& model,
                                   const tinygltf::Material& material) {
        const int texture = material.pbrMetallicRoughness.baseColorTexture.index;
        return model
            .images[static_cast<size_t>(model.textures[static_cast<size_t>(texture)].source)];
    }
};

// For every format, checks the material's alpha mode, that it is double-sided, its image's channel
// count and size, and every pixel against the decoder's word 0xAARRGGBB. The exported image is
// read as bytes in row order, R, G, B and then A when it has four channels.
TEST_P(Textures, AreTheDecodersPixelsWithTheirAlphaUse) {
    BuildFormats();
    ASSERT_TRUE(Run({}).Succeeded());
    const tinygltf::Model model = Read();
    std::vector<FormatCase> cases(std::begin(kFormats), std::end(kFormats));
    // The DXT1 block's transparent half makes it a mask with four channels.
    cases.push_back({"dxt1_holes", bitmapformat::kDxt1, 0, "MASK", 4});
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int m = test::MaterialNamed(model, std::string("shaders\\") + c.name);
        ASSERT_GE(m, 0);
        const tinygltf::Material& material = model.materials[static_cast<size_t>(m)];
        EXPECT_EQ(material.alphaMode, c.alphaMode);
        EXPECT_TRUE(material.doubleSided);
        const tinygltf::Image& image = ImageOf(model, material);
        EXPECT_EQ(image.component, c.channels);
        const DecodedBitmap decoded = Decoded(std::string("shaders\\") + c.name);
        ASSERT_EQ(image.width, decoded.width);
        ASSERT_EQ(image.height, decoded.height);
        for (size_t i = 0; i < decoded.pixels.size(); ++i) {
            const uint32_t pixel = decoded.pixels[i];
            const unsigned char* png = image.image.data() + i * static_cast<size_t>(c.channels);
            ASSERT_EQ(png[0], pixel >> 16 & 0xFF) << i;
            ASSERT_EQ(png[1], pixel >> 8 & 0xFF) << i;
            ASSERT_EQ(png[2], pixel & 0xFF) << i;
            // DXT3 keeps 4 bits of alpha, which the decoder writes as n x 16 and glTF wants
            // spread over the whole range.
            const uint32_t alpha = pixel >> 24;
            if (c.channels == 4) {
                // DXT3 alpha n x 16 is exported as n x 17: a decoded 0x70 (112) is n = 7 and
                // becomes 119, and 0xF0 becomes 255.
                ASSERT_EQ(png[3], c.format == bitmapformat::kDxt3 ? alpha / 16 * 17 : alpha) << i;
            }
        }
    }
    const int undecoded = test::MaterialNamed(model, "shaders\\undecoded");
    ASSERT_GE(undecoded, 0);
    // The material is still exported but without a base colour texture, and the log names the
    // bitmap left out.
    EXPECT_EQ(
        model.materials[static_cast<size_t>(undecoded)].pbrMetallicRoughness.baseColorTexture.index,
        -1);
    EXPECT_NE(exportLog.Text().find("Left out 1 textures that could not be read or decoded: "
                                    "bitmaps\\undecoded."),
              std::string::npos)
        << exportLog.Text();
}

// Exports the same level twice, as .gltf with separate files and as .glb, then compares images
// pairwise by index, so both forms must list images in the same order. The space in "level one"
// becomes an underscore in the side files' names: level_one.bin and image URIs starting with
// level_one_. Both exports must pass the validator.
TEST_P(Textures, SeparateFilesHoldTheSameImages) {
    BuildFormats();
    GltfExportOptions options;
    options.path = dir.File("level one.gltf");
    options.separateFiles = true;
    ASSERT_TRUE(Run(options).Succeeded()) << exportLog.Text();
    ASSERT_TRUE(Run({}).Succeeded());
    const tinygltf::Model separate = Read("level one.gltf");
    const tinygltf::Model binary = Read();
    EXPECT_TRUE(std::filesystem::exists(dir.File("level_one.bin")));
    ASSERT_EQ(separate.images.size(), binary.images.size());
    for (size_t i = 0; i < separate.images.size(); ++i) {
        EXPECT_EQ(separate.images[i].uri.find("level_one_"), 0u) << separate.images[i].uri;
        EXPECT_EQ(separate.images[i].image, binary.images[i].image);
    }
    ExpectValid({dir.File("level one.gltf"), dir.File("test.glb")});
}

// Runs the texture tests on PC (7) and Xbox (5) maps.
INSTANTIATE_TEST_SUITE_P(Layouts, Textures, ::testing::Values(7, 5),
                         [](const auto& info) { return info.param == 7 ? "Pc" : "Xbox"; });

// ---- Lighting and the shaders' alpha ----

// A uniform 4 x 4 bitmap.
BitmapDesc Uniform(uint32_t argb, int format = bitmapformat::kA8R8G8B8) {
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = 4;
    bitmap.format = static_cast<int16_t>(format);
    bitmap.pixels = mapwriter::EncodeUncompressed(std::vector<uint32_t>(16, argb), format);
    return bitmap;
}

// A lit quad: its lightmap coordinates at the middle of its (uniform) lightmap bitmap.
BspMaterialDesc LitQuad(TagId shader, float x) {
    // The quad spans x to x + 1. Its lightmap coordinates run from 0.3 + 0.1 x and sit at 0.6 in
    // v: for x = 0, u is 0.3 to 0.4; for x = 4, 0.7 to 0.8. They stay well inside a uniform page,
    // so any sample gives the page's colour.
    BspMaterialDesc quad = test::QuadMaterial(shader, x, 0, x + 1, 1, 0);
    for (auto& v : quad.vertices)
        v.nz = 1, v.lu = 0.3f + 0.1f * v.x, v.lv = 0.6f;
    quad.lightmapVertices = true;
    return quad;
}

// sRGB's curves, written out here as the oracle: glTF's vertex colours are linear light.
double Linear(double stored) {
    // Stored(Linear(v)) returns v. For example Linear(0.5) is about 0.214, and Stored(0.214) is
    // about 0.5.
    return stored <= 0.04045 ? stored / 12.92 : std::pow((stored + 0.055) / 1.055, 2.4);
}
double Stored(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

// A bitmap's colour channels at texel (x, y), 0..1.
std::array<double, 3> Texel(const DecodedBitmap& bitmap, int x, int y) {
    // Pixels are in row order, so texel (x, y) is word y * width + x. The word 0xFF406080 gives
    // (64, 96, 128) / 255.
    const uint32_t word = bitmap.pixels[size_t(y) * size_t(bitmap.width) + size_t(x)];
    return {(word >> 16 & 0xFF) / 255.0, (word >> 8 & 0xFF) / 255.0, (word & 0xFF) / 255.0};
}

// Each lit vertex carries its lightmap's light as COLOR_0, linear, so that a viewer's base colour
// times it, shown, is what the Lit mode shows: base x lightmap of the stored values. Every BSP
// primitive samples the lightmap atlas at TEXCOORD_1 (the unlit ones its white corner), and the
// materials name the atlas; unlit materials (lightmap index -1), and every material without
// --lighting, carry no colour.
TEST_F(Export, LightingGivesLitVerticesTheirLightmapsLight) {
    // The lightmaps tag is added first and is read below as texture index 0, one record per page.
    // "first"'s bitmap follows as index 1.
    Begin(7);
    std::vector<BitmapDesc> pages = {Uniform(0xFFC08040, bitmapformat::kR5G6B5),
                                     Uniform(0xFF203040, bitmapformat::kR5G6B5)};
    const TagId lightmaps = mapwriter::AddBitmap(*writer, "bitmaps\\lightmaps", pages);
    BspDesc bsp;
    bsp.lightmap = lightmaps;
    bsp.lightmaps = {{LitQuad(Shader("first", Plain(7)), 0)},
                     {LitQuad(Shader("second", Plain(7)), 2)},
                     {LitQuad(Shader("unlit", Plain(7)), 4)}};
    // "first" uses page 1, "second" page 0, and "unlit" has no lightmap.
    bsp.lightmapIndices = {1, 0, -1};
    scenario.bsps = {bsp};
    Open();
    const CTextureManager& textures = context->session.Map().Textures();
    const auto base = textures.Decode(1, 0); // "first"'s bitmap: every shader's is alike
    ASSERT_TRUE(base);
    // Both exports go to separate files so the validator can check both at the end.
    for (const bool lighting : {true, false}) {
        SCOPED_TRACE(lighting);
        GltfExportOptions options;
        options.lighting = lighting;
        options.path = dir.File(lighting ? "lit.glb" : "plain.glb");
        ASSERT_TRUE(Run(options).Succeeded()) << exportLog.Text();
        const tinygltf::Model model = Read(lighting ? "lit.glb" : "plain.glb");
        const std::pair<const char*, std::optional<size_t>> expected[] = {
            {"shaders\\first", 1}, {"shaders\\second", 0}, {"shaders\\unlit", std::nullopt}};
        for (const auto& [name, record] : expected) {
            SCOPED_TRACE(name);
            const int material = test::MaterialNamed(model, name);
            const tinygltf::Primitive* found = nullptr;
            // Takes the last primitive of the first mesh with this material. A missing material
            // (-1) matches none, and the assertion below stops.
            for (const tinygltf::Primitive& p : model.meshes[0].primitives)
                found = p.material == material ? &p : found;
            ASSERT_NE(found, nullptr);
            const auto colour = found->attributes.find("COLOR_0");
            const auto coordinates = found->attributes.find("TEXCOORD_1");
            const tinygltf::Value& extras = model.materials[static_cast<size_t>(material)].extras;
            // Without lighting there is no vertex colour, no second UV set and no lightmap
            // reference in the material's extras.
            if (!lighting) {
                EXPECT_EQ(colour, found->attributes.end());
                EXPECT_EQ(coordinates, found->attributes.end());
                EXPECT_FALSE(extras.Has("lightmapTexture"));
                continue;
            }
            // The atlas, at TEXCOORD_1: the lightmap's texels where lit, white where not.
            ASSERT_TRUE(extras.Has("lightmapTexture"));
            const tinygltf::Value& info = extras.Get("lightmapTexture");
            EXPECT_EQ(info.Get("texCoord").GetNumberAsInt(), 1);
            const int texture = info.Get("index").GetNumberAsInt();
            const tinygltf::Image& atlas = model.images[static_cast<size_t>(
                model.textures[static_cast<size_t>(texture)].source)];
            ASSERT_NE(coordinates, found->attributes.end());
            const std::vector<float> uv = test::Floats(model, coordinates->second);
            const auto light = record ? textures.Decode(0, *record) : std::nullopt;
            // Each UV pair is looked up in the atlas by truncation: uv (0.25, 0.5) on a 16 x 16
            // atlas reads texel (4, 8). Lit corners must see their page's colour and unlit ones
            // white, within half a level.
            for (size_t v = 0; v + 1 < uv.size(); v += 2) {
                const auto x = static_cast<size_t>(uv[v] * static_cast<float>(atlas.width));
                const auto y = static_cast<size_t>(uv[v + 1] * static_cast<float>(atlas.height));
                const uint8_t* texel = &atlas.image[(y * static_cast<size_t>(atlas.width) + x) *
                                                    static_cast<size_t>(atlas.component)];
                const std::array<double, 3> want =
                    light ? Texel(*light, 0, 0) : std::array<double, 3>{1, 1, 1};
                for (size_t c = 0; c < 3; ++c)
                    EXPECT_NEAR(texel[c] / 255.0, want[c], 0.5 / 255) << v << " " << c;
            }
            // An unlit material in a lit export still has TEXCOORD_1, pointing at white, but no
            // COLOR_0.
            if (!record) {
                EXPECT_EQ(colour, found->attributes.end());
                continue;
            }
            ASSERT_NE(colour, found->attributes.end());
            const std::vector<float> colours = test::Floats(model, colour->second);
            // One colour triple per vertex, as many floats as POSITION holds.
            ASSERT_EQ(colours.size(), test::Floats(model, found->attributes.at("POSITION")).size());
            const std::array<double, 3> stored = Texel(*light, 0, 0);
            const std::array<double, 3> under = Texel(*base, 0, 0);
            for (size_t i = 0; i < colours.size(); ++i) {
                const size_t c = i % 3;
                // The colour is chosen so a viewer's linear base times it, stored back, equals the
                // stored product. With base 0.5 and light 0.75, the product is 0.375;
                // Linear(0.375) is about 0.116 and Linear(0.5) about 0.214, so the colour is about
                // 0.542. That is neither 0.75 nor Linear(0.75), about 0.522.
                EXPECT_NEAR(Stored(Linear(under[c]) * colours[i]), under[c] * stored[c], 1e-4) << i;
            }
        }
    }
    ExpectValid({dir.File("lit.glb"), dir.File("plain.glb")});
}

// Where a lightmap changes within a triangle, the lit export splits it so that the light viewers
// spread from the corners stays within the stated bound of the lightmap's everywhere on it; the
// map's own vertices come first, unchanged, and edges are split alike on both sides.
TEST_F(Export, LightingCarriesTheLightmapsDetail) {
    Begin(7);
    // A bright page with a dark band across its middle, which no corner of the quad sees.
    BitmapDesc page;
    page.width = page.height = 16;
    page.format = bitmapformat::kA8R8G8B8;
    std::vector<uint32_t> texels(256, 0xFFE0D0C0);
    for (int y = 0; y < 16; ++y)
        for (int x = 6; x < 10; ++x)
            texels[size_t(y) * 16 + size_t(x)] = 0xFF182028;
    page.pixels = mapwriter::EncodeUncompressed(texels, page.format);
    const TagId lightmaps = mapwriter::AddBitmap(*writer, "bitmaps\\lightmaps", {page});
    BspMaterialDesc quad =
        test::QuadMaterial(Shader("ground", Plain(7, 0xFFFFFFFF)), 0, 0, 4, 4, 0);
    for (auto& v : quad.vertices)
        v.nz = 1, v.lu = v.x / 4, v.lv = v.y / 4;
    quad.lightmapVertices = true;
    BspDesc bsp;
    bsp.lightmap = lightmaps;
    bsp.lightmaps = {{quad}};
    bsp.lightmapIndices = {0};
    scenario.bsps = {bsp};
    const tinygltf::Model model = OpenAndExportLit();
    const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    const std::vector<float> positions = test::Floats(model, primitive.attributes.at("POSITION"));
    const std::vector<float> colours = test::Floats(model, primitive.attributes.at("COLOR_0"));
    const std::vector<uint32_t> triangles = test::Indices(model, primitive.indices);
    // Two triangles would be six indices; more means the export added vertices.
    ASSERT_GT(triangles.size(), 6u) << "the quad was not split";
    // The quad's own four vertices first, where the map has them (the mesh keeps the map's axes;
    // the root node turns them).
    const Submesh& submesh = context->session.Map().Bsps().GetBsp(0)->GetSubmesh(0);
    // The mesh holds map axes scaled to metres, so dividing by kMetresPerWorldUnit must give back
    // the submesh's positions.
    for (size_t v = 0; v < 4; ++v)
        ExpectNear(At(positions, v) * (1 / kMetresPerWorldUnit), submesh.Position(v), 1e-6f);
    // The light viewers spread over the triangles, against the lightmap as the 3D view samples it,
    // at points all over the quad (its lightmap coordinates are its x and y over 4) away from the
    // band's edges, where the lightmap's own filter turns from bright to dark within a texel.
    const auto light = context->session.Map().Textures().Decode(0, 0);
    ASSERT_TRUE(light);
    int checked = 0;
    // Page column 0.4 i lies under x = 0.1 i. Points whose column falls within one of a band edge
    // are skipped: i 13 to 17 and 23 to 27. That leaves 29 columns of 39 points, 1131 in all.
    for (int i = 1; i < 40; ++i) {
        const double texel = 0.4 * i; // across the page
        if ((texel > 5 && texel < 7) || (texel > 9 && texel < 11))
            continue;
        for (int j = 1; j < 40; ++j) {
            const double x = 0.1 * i, y = 0.1 * j;
            for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
                double px[3], py[3];
                for (size_t k = 0; k < 3; ++k) {
                    // Only x and y are needed: the quad lies at z = 0 and the mesh keeps map axes.
                    px[k] = positions[3 * triangles[t + k]] / kMetresPerWorldUnit;
                    py[k] = positions[3 * triangles[t + k] + 1] / kMetresPerWorldUnit;
                }
                // Twice the triangle's signed area. The weights w1 and w2 come from Cramer's rule,
                // and w0 is the rest. A point is inside when no weight is below -1e-9, which keeps
                // points on edges.
                const double area =
                    (px[1] - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (py[1] - py[0]);
                const double w1 =
                    ((x - px[0]) * (py[2] - py[0]) - (px[2] - px[0]) * (y - py[0])) / area;
                const double w2 =
                    ((px[1] - px[0]) * (y - py[0]) - (x - px[0]) * (py[1] - py[0])) / area;
                const double w0 = 1 - w1 - w2;
                if (w0 < -1e-9 || w1 < -1e-9 || w2 < -1e-9)
                    continue;
                const std::array<float, 3> want =
                    SampleBilinear(*light, static_cast<float>(x / 4), static_cast<float>(y / 4));
                for (size_t c = 0; c < 3; ++c) {
                    const double spread = w0 * colours[3 * triangles[t] + c] +
                                          w1 * colours[3 * triangles[t + 1] + c] +
                                          w2 * colours[3 * triangles[t + 2] + c];
                    // The allowed error grows with the light itself, plus a fixed number of 255ths
                    // and a small margin.
                    const double bound =
                        kLightmapRelativeError * want[c] + kLightmapLevelsError / 255 + 1e-4;
                    EXPECT_NEAR(Stored(spread), want[c], bound) << x << ", " << y;
                }
                ++checked;
                // Only the first triangle holding the point is checked, so points on shared edges
                // count once.
                break;
            }
        }
    }
    // At least 975 of the 1131 points must fall in some triangle.
    EXPECT_GE(checked, 25 * 39);
}

// A lit export lays an environment shader's detail map into its base colour as Lit lays it, at
// the finer of the two's texels; a detail map whose scale is not a whole number is left out.
TEST_F(Export, LightingLaysDetailMapsIntoTheBaseColour) {
    Begin(7);
    // The base, detail and lightmap bitmaps are each uniform 4 x 4.
    const TagId base = mapwriter::AddBitmap(*writer, "bitmaps\\base", {Uniform(0xFF8060C0)});
    const TagId detail = mapwriter::AddBitmap(*writer, "bitmaps\\detail", {Uniform(0xFF404040)});
    const TagId lightmaps =
        mapwriter::AddBitmap(*writer, "bitmaps\\lightmaps", {Uniform(0xFFFFFFFF)});
    const struct {
        const char* name;
        uint16_t function;
        float scale;
        int side;                  // of the exported image
        std::array<int, 3> colour; // every texel of it
    } kCases[] = {
        {"doubled", 0, 3, 12, {64, 48, 96}}, // 2 x base x 64/255
        {"multiplied", 1, 2, 8, {32, 24, 48}},
        {"uneven", 0, 2.5f, 4, {128, 96, 192}}, // left out: the base alone
    };
    BspDesc bsp;
    bsp.lightmap = lightmaps;
    float x = 0;
    for (const auto& c : kCases) {
        mapwriter::EnvironmentShaderDesc shader;
        shader.base = base;
        shader.detailFunction = c.function;
        shader.primaryDetail = {detail, c.scale};
        const TagId tag =
            mapwriter::AddEnvironmentShader(*writer, std::string("shaders\\") + c.name, shader);
        // Each shader gets its own lit quad two units apart, all on lightmap page 0.
        bsp.lightmaps.push_back({LitQuad(tag, x)});
        bsp.lightmapIndices.push_back(0);
        x += 2;
    }
    scenario.bsps = {bsp};
    const tinygltf::Model model = OpenAndExportLit();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const int material = test::MaterialNamed(model, std::string("shaders\\") + c.name);
        ASSERT_GE(material, 0);
        const int texture = model.materials[static_cast<size_t>(material)]
                                .pbrMetallicRoughness.baseColorTexture.index;
        ASSERT_GE(texture, 0);
        const tinygltf::Image& image =
            model.images[static_cast<size_t>(model.textures[static_cast<size_t>(texture)].source)];
        EXPECT_EQ(image.width, c.side);
        EXPECT_EQ(image.height, c.side);
        // Every texel must match its case's colour within 1.
        for (size_t i = 0; i + 2 < image.image.size(); i += static_cast<size_t>(image.component))
            for (size_t k = 0; k < 3; ++k)
                ASSERT_NEAR(image.image[i + k], c.colour[k], 1) << i;
    }
}

// Alpha-tested shaders are masks cut at one half (an environment shader by its bump map's alpha,
// laid into the exported image); an environment shader's base alpha is no transparency; other
// shaders keep what their texture's alpha says.
TEST_F(Export, ShadersDecideHowTheirAlphaIsRead) {
    Begin(7);
    // Adds a one-record bitmap tag at bitmaps\name and returns its tag.
    const auto bitmap = [this](const std::string& name, const BitmapDesc& desc) {
        return mapwriter::AddBitmap(*writer, "bitmaps\\" + name, {desc});
    };
    // Alpha 0x80 is half clear; the ground, leaves and glass all use this bitmap.
    const TagId halfClear = bitmap("half", Uniform(0x80406080));
    mapwriter::EnvironmentShaderDesc plain;
    plain.base = halfClear;
    mapwriter::EnvironmentShaderDesc cut;
    // The expectations below tie flags 1 on this environment shader to MASK.
    cut.flags = 1;
    cut.base = bitmap("opaque", Uniform(0xFF406080));
    std::vector<uint32_t> bumpAlpha(16);
    for (size_t i = 0; i < 16; ++i)
        bumpAlpha[i] = (i % 4 < 2 ? 0xFF000000u : 0) | 0x8080FF;
    // Uniform supplies the size and format; the pixels are then replaced so alpha varies per
    // texel.
    BitmapDesc bump = Uniform(0);
    bump.pixels = mapwriter::EncodeUncompressed(bumpAlpha, bitmapformat::kA8R8G8B8);
    cut.bump = {bitmap("bump", bump), 1.0f};
    mapwriter::ModelShaderDesc tested, untested;
    tested.base = untested.base = halfClear;
    // The expectations tie flags 4 on a model shader to BLEND and flags 0 to MASK.
    untested.flags = 4;
    const std::pair<TagId, const char*> shaders[] = {
        {mapwriter::AddEnvironmentShader(*writer, "shaders\\ground", plain), "OPAQUE"},
        {mapwriter::AddEnvironmentShader(*writer, "shaders\\fence", cut), "MASK"},
        {mapwriter::AddModelShader(*writer, "shaders\\leaves", tested), "MASK"},
        {mapwriter::AddModelShader(*writer, "shaders\\glass", untested), "BLEND"},
    };
    BspDesc bsp;
    bsp.lightmaps.emplace_back();
    for (size_t i = 0; i < std::size(shaders); ++i)
        bsp.lightmaps[0].push_back(
            test::QuadMaterial(shaders[i].first, 2.0f * i, 0, 2.0f * i + 1, 1, 0));
    scenario.bsps = {bsp};
    Open();
    ASSERT_TRUE(Run({}).Succeeded()) << exportLog.Text();
    const tinygltf::Model model = Read();
    for (const auto& [shader, mode] : shaders) {
        const std::string name = context->session.Map().Tags().TagNameOf(shader);
        SCOPED_TRACE(name);
        const int m = test::MaterialNamed(model, name);
        ASSERT_GE(m, 0);
        const tinygltf::Material& material = model.materials[static_cast<size_t>(m)];
        EXPECT_EQ(material.alphaMode, mode);
        // The cutoff is expected to be 0.5 in every mode, not only MASK.
        EXPECT_EQ(material.alphaCutoff, 0.5);
    }
    const auto imageOf = [&model](const char* material) -> const tinygltf::Image& {
        const int m = test::MaterialNamed(model, material);
        const int texture =
            model.materials[static_cast<size_t>(m)].pbrMetallicRoughness.baseColorTexture.index;
        return model
            .images[static_cast<size_t>(model.textures[static_cast<size_t>(texture)].source)];
    };
    // The fence's image: the base map's colours, the bump map's alpha.
    const tinygltf::Image& image = imageOf("shaders\\fence");
    ASSERT_EQ(image.component, 4);
    for (size_t i = 0; i < 16; ++i) {
        // Red 0x40 comes from the opaque base map, alpha from the bump map's columns.
        EXPECT_EQ(image.image[4 * i], 0x40) << i;
        EXPECT_EQ(image.image[4 * i + 3], i % 4 < 2 ? 255 : 0) << i;
    }
    // The ground's: the colours alone, where the glass that shares its base map keeps the alpha
    // (viewers that premultiply would darken the ground where its mask is low).
    const tinygltf::Image& ground = imageOf("shaders\\ground");
    ASSERT_EQ(ground.component, 3);
    EXPECT_EQ(std::vector<unsigned char>(ground.image.begin(), ground.image.begin() + 3),
              (std::vector<unsigned char>{0x40, 0x60, 0x80}));
    // The glass keeps four channels from the same base bitmap whose alpha the ground drops.
    EXPECT_EQ(imageOf("shaders\\glass").component, 4);
    ExpectValid({dir.File("test.glb")});
}

// ---- What cannot be exported ----

struct GapCase {
    const char* name;
    // Builds and opens the map directly on the fixture passed in.
    std::function<void(Export&)> build; // writes and opens the map
    const char* reported;               // the log line that says what is missing
};

// Box vertices hold x, y, z, u, v. They span x -1 to 2, y -0.5 to 0.5 and z 0 to 1.5; the
// placement test reads these bounds back. As a strip, the ten indices make eight triangles running
// round the box across x, leaving the ends at x = -1 and 2 open.
ModelDesc BoxModel(TagId shader) {
    ModelDesc model;
    model.shaders = {shader};
    mapwriter::ModelPartDesc part;
    part.vertices = {{-1, -0.5f, 0, 0, 0},   {2, -0.5f, 0, 1, 0},     {-1, 0.5f, 0, 0, 1},
                     {2, 0.5f, 0, 1, 1},     {-1, -0.5f, 1.5f, 0, 0}, {2, -0.5f, 1.5f, 1, 0},
                     {-1, 0.5f, 1.5f, 0, 1}, {2, 0.5f, 1.5f, 1, 1}};
    part.strip = {0, 1, 2, 3, 6, 7, 4, 5, 0, 1};
    model.geometries = {{part}};
    return model;
}

// A PC map with one 4 x 4 floor and one vehicle placed at x = 1 whose box uses the floor's shader.
// Without bitmaps.map, the one texture cannot be read.
void FloorWithObjects(Export& e, bool withBitmaps) {
    e.Begin(7);
    const TagId shader = e.Shader("ground", Plain(7));
    BspDesc bsp;
    bsp.lightmaps = {{test::QuadMaterial(shader, 0, 0, 4, 4, 0)}};
    e.scenario.bsps = {bsp};
    const ModelDesc box = BoxModel(shader);
    e.scenario.palettes[ObjectClass::Vehicles] = {
        mapwriter::AddObject(*e.writer, "vehi", "obje", "vehicles\\box\\box", &box)};
    PlacementDesc vehicle;
    vehicle.type = 0;
    vehicle.x = 1;
    e.scenario.objects[ObjectClass::Vehicles] = {vehicle};
    e.Open(true, withBitmaps);
}

// Each case builds a map with one thing the export cannot carry and names the log line that must
// report it.
const GapCase kGaps[] = {
    {"no_bitmaps_map", [](Export& e) { FloorWithObjects(e, false); },
     "Left out 1 textures that could not be read or decoded: bitmaps\\ground."},
    {"no_scenario",
     [](Export& e) {
         e.Begin(7);
         e.Shader("ground", Plain(7));
         e.Open(false);
     },
     "The map has no scenario: the export holds no BSP and no objects."},
    {"damaged_bsp",
     [](Export& e) {
         e.Begin(7);
         const TagId shader = e.Shader("ground", Plain(7));
         BspMaterialDesc broken = test::QuadMaterial(shader, 0, 0, 4, 4, 0);
         broken.triangles.push_back({0, 2, 9}); // corner 9 does not exist
         // This fifth vertex, index 4, has a NaN x, and the next triangle uses it.
         broken.vertices.push_back({NAN, 0, 0, 0, 0});
         broken.triangles.push_back({0, 1, 4}); // a corner that is not a number
         BspDesc bsp;
         bsp.lightmaps = {{broken}};
         e.scenario.bsps = {bsp};
         e.Open();
     },
     "Left out 2 triangles whose corners lie outside their vertices or are not numbers."},
    {"empty_bsp",
     [](Export& e) {
         // An Xbox BSP with no materials; the report names it by its path.
         e.Begin(5);
         BspDesc bsp;
         bsp.path = "levels\\test\\empty";
         e.scenario.bsps = {bsp};
         e.Open();
     },
     "BSP levels\\test\\empty has no triangles to export."},
    {"broken_strip",
     [](Export& e) {
         e.Begin(5);
         const TagId shader = e.Shader("ground", Plain(5));
         ModelDesc box = BoxModel(shader);
         // Index 40 lies past the box's eight vertices.
         box.geometries[0][0].strip.push_back(40);
         e.scenario.palettes[ObjectClass::Scenery] = {
             mapwriter::AddObject(*e.writer, "scen", "obje", "scenery\\box\\box", &box)};
         PlacementDesc scenery;
         scenery.type = 0;
         // The placement's yaw is not a number as well; the file must still pass the validator.
         scenery.yaw = NAN;
         e.scenario.objects[ObjectClass::Scenery] = {scenery};
         e.Open();
     },
     "Left out 1 model strips that reach past their vertices."},
};

class Gaps : public Export, public ::testing::WithParamInterface<GapCase> {};

// A gap must not fail the export: it succeeds with the usual detail, the log names what was left
// out, and the file passes the validator.
TEST_P(Gaps, AreReportedAndTheFileStaysValid) {
    GetParam().build(*this);
    const Outcome status = Run({});
    EXPECT_TRUE(status.Succeeded());
    EXPECT_EQ(status.Told().detail, "Export complete.");
    EXPECT_NE(exportLog.Text().find(GetParam().reported), std::string::npos) << exportLog.Text();
    ExpectValid({dir.File("test.glb")});
}

INSTANTIATE_TEST_SUITE_P(Maps, Gaps, ::testing::ValuesIn(kGaps),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Export, FailuresSayWhatFailed) {
    // A context with no map opened: the export must fail without creating the file.
    context = std::make_unique<test::CTestContext>(dir.Path().string());
    Outcome status = Run({});
    EXPECT_FALSE(status.Succeeded());
    EXPECT_EQ(status.Told().detail, "Could not export: no map is open.");
    EXPECT_FALSE(std::filesystem::exists(dir.File("test.glb")));

    FloorWithObjects(*this, true);
    GltfExportOptions options;
    // The folder does not exist, so writing fails after the map is open.
    options.path = dir.File("no such folder/test.glb");
    status = Run(options);
    EXPECT_FALSE(status.Succeeded());
    EXPECT_EQ(status.Told().log, "Failed to write " + options.path + ".\n");
    EXPECT_EQ(status.Told().tone, Tone::Failure);
    EXPECT_EQ(status.Told().detail, "Failed to write the glTF file.");
}

TEST_F(Export, SummaryCountsWhatWasWritten) {
    FloorWithObjects(*this, true);
    PlacementDesc spawn;
    scenario.objects[ObjectClass::PlayerSpawns] = {spawn};
    const Outcome status = Run({});
    ASSERT_TRUE(status.Succeeded());
    // The floor and box make two meshes sharing one material and texture. The player spawn is
    // added, yet the object count stays 1.
    EXPECT_EQ(status.Told().log, "Exported " + dir.File("test.glb") +
                                     " (2 meshes, 1 materials, 1 textures, 1 objects).\n");
    const tinygltf::Model model = Read();
    EXPECT_EQ(model.asset.generator, std::string("Vexlan ") + VEXLAN_VERSION);
    // Object nodes are named after the class label, the placement index and the last part of the
    // tag path.
    const int vehicle = test::NodeNamed(model, "Vehicles 0 box");
    ASSERT_GE(vehicle, 0);
    const tinygltf::Value& extras = model.nodes[static_cast<size_t>(vehicle)].extras;
    EXPECT_EQ(extras.Get("tag_path").Get<std::string>(), "vehicles\\box\\box");
    EXPECT_EQ(extras.Get("class").Get<std::string>(), "Vehicles");
    const TagId tag = context->session.Map().Scenario().GetTypeTag(ObjectClass::Vehicles, 0);
    // The tag id is written as eight uppercase hex digits.
    EXPECT_EQ(extras.Get("tag_id").Get<std::string>(), Format("%08X", tag));

    GltfExportOptions options;
    // Without objects, the vehicle's node is gone.
    options.objects = false;
    ASSERT_TRUE(Run(options).Succeeded());
    EXPECT_LT(test::NodeNamed(Read(), "Vehicles 0 box"), 0);
}

// ---- The validator on whole levels ----

// The demo level exported: valid, and each kind of surface in its glTF form: the ground opaque
// (its base map's alpha chooses detail maps), the pines' needles cut, the water, the bunker's
// glass and its glowing lamps blended.
TEST_F(Export, ValidatorPassesTheDemoLevelAndWrittenMaps) {
    std::vector<std::string> files;
    // Both versions write bitmaps.map to the same folder; the second overwrites the first before
    // its map is opened.
    for (int32_t version : {7, 5}) {
        const std::string name = version == 7 ? "canyon" : "canyon-xbox";
        Begin(version);
        demo::BuildCanyon(*writer);
        ASSERT_TRUE(writer->Write(dir.File(name + ".map")));
        ASSERT_TRUE(writer->WriteBitmapsFile(dir.File("bitmaps.map")));
        context = std::make_unique<test::CTestContext>(dir.Path().string());
        ASSERT_TRUE(context->session.Open(dir.File(name + ".map")));
        for (bool all : {false, true}) {
            GltfExportOptions options;
            options.allBsps = all;
            // One switch sets both options: BSP 0 unlit, then every BSP lit.
            options.lighting = all; // the lightmaps' colours too
            options.path = dir.File(name + (all ? "-all.glb" : ".glb"));
            const Outcome status = Run(options);
            ASSERT_TRUE(status.Succeeded()) << status.Told().log;
            EXPECT_EQ(exportLog.Text(), "") << "nothing is missing from the demo level";
            files.push_back(options.path);
            const tinygltf::Model model = test::ReadGltf(options.path);
            const std::pair<const char*, const char*> kSurfaces[] = {
                {"levels\\canyon\\shaders\\canyon_ground", "OPAQUE"},
                {"levels\\canyon\\shaders\\pine_needles", "MASK"},
                {"levels\\canyon\\shaders\\river_water", "BLEND"},
                {"levels\\canyon\\shaders\\bunker_glass", "BLEND"},
                {"levels\\canyon\\shaders\\bunker_glow", "BLEND"}};
            for (const auto& [shader, mode] : kSurfaces) {
                // The bunker's shaders are only present when every BSP is exported.
                if (!all && std::string(shader).find("bunker") != std::string::npos)
                    continue; // BSP 0 alone: the canyon, not the bunker
                const int m = test::MaterialNamed(model, shader);
                ASSERT_GE(m, 0) << shader;
                EXPECT_EQ(model.materials[static_cast<size_t>(m)].alphaMode, mode) << shader;
            }
        }
    }
    // Every export from both versions goes to the validator in one run.
    ExpectValid(files);
}

// ---- Placements against the 3D view ----

struct PlacementCase {
    ObjectClass objectClass;
    float x, y, z, yaw, pitch, roll;
};

class Placements : public test::CGlTest, public ::testing::WithParamInterface<PlacementCase> {};

// The corners of the lines the view draws, in world units: the model's box, as DrawBox draws it.
std::vector<Vector3> DrawnBoxCorners(test::CGlTestContext& context) {
    std::vector<GLfloat> feedback(1 << 16);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    context.frame.RenderScene();
    const int values = glRenderMode(GL_RENDER);
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    // The matrices and viewport are read after rendering and are assumed to be the ones the scene
    // was drawn with.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    std::vector<Vector3> corners;
    for (int i = 0; i < values;) {
        const auto token = static_cast<GLenum>(feedback[static_cast<size_t>(i++)]);
        int vertices = 0;
        // A line token is followed by 2 vertices, a polygon token by its vertex count, and a point
        // by 1 vertex. A negative count marks vertices to step over without reading.
        if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
            vertices = 2;
        else if (token == GL_POLYGON_TOKEN)
            vertices = -static_cast<int>(feedback[static_cast<size_t>(i++)]);
        else if (token == GL_POINT_TOKEN)
            vertices = -1;
        // In GL_3D feedback each vertex is three floats, so i moves by 3 even for skipped
        // vertices.
        for (int v = 0; v < std::abs(vertices); ++v, i += 3) {
            if (vertices < 0)
                continue; // the model's own faces and points: only the box's lines count
            double x, y, z;
            gluUnProject(feedback[static_cast<size_t>(i)], feedback[static_cast<size_t>(i + 1)],
                         feedback[static_cast<size_t>(i + 2)], modelView, projection, viewport, &x,
                         &y, &z);
            const Vector3 p{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
            bool known = false;
            // Corners closer than 1e-3 are taken as the same, so each box corner, shared by
            // several lines, is kept once.
            for (const Vector3& corner : corners)
                known = known || Length(corner - p) < 1e-3f;
            if (!known)
                corners.push_back(p);
        }
    }
    return corners;
}

// Places one box of the given class with the given position and turns, draws it, and checks that
// each corner of the model's bounds, placed by the exported node, lies within 2e-3 world units of
// a corner the view drew.
TEST_P(Placements, StandWhereTheViewDrawsThem) {
    const PlacementCase c = GetParam();
    CTempDir dir;
    CMapWriter writer(7);
    mapwriter::ScenarioDesc level;
    const TagId shader = mapwriter::AddShader(writer, "shaders\\box", {});
    const ModelDesc box = BoxModel(shader);
    level.palettes[c.objectClass] = {
        mapwriter::AddObject(writer, "scen", "obje", "scenery\\box\\box", &box)};
    PlacementDesc placed;
    placed.type = 0;
    placed.x = c.x, placed.y = c.y, placed.z = c.z;
    placed.yaw = c.yaw, placed.pitch = c.pitch, placed.roll = c.roll;
    level.objects[c.objectClass] = {placed};
    mapwriter::AddScenario(writer, "levels\\test\\test", level);
    ASSERT_TRUE(writer.Write(dir.File("test.map")));
    test::CGlTestContext context(dir.Path().string());
    ASSERT_TRUE(context.session.Open(dir.File("test.map")));
    context.frame.Setup(1000);
    // Within every class's draw distance (bipeds: 10), so that the view draws the model's box.
    context.session.Camera().Camera().Set({c.x - 5, c.y - 5, c.z + 4}, {c.x, c.y, c.z}, {0, 0, 1});
    context.frame.Frame();
    const std::vector<Vector3> drawn = DrawnBoxCorners(context);
    // Eight distinct corners means only the box's lines were collected.
    ASSERT_EQ(drawn.size(), 8u);

    GltfExportOptions options;
    options.path = dir.File("test.glb");
    CRecordingLog log;
    CNoProgress progress;
    ASSERT_TRUE(ExportGltf(context.session.Map(), options, log, progress).Succeeded());
    const tinygltf::Model model = test::ReadGltf(options.path);
    const int node = test::NodeNamed(model, std::string(LabelOf(c.objectClass)) + " 0 box");
    ASSERT_GE(node, 0);
    const test::Matrix world = test::WorldMatrix(model, node);
    float bounds[6];
    // The bounds hold minimum x, y, z, then maximum x, y, z.
    context.session.Map().Scenario().GetModel(c.objectClass, 0)->GetBounds(bounds);
    for (int corner = 0; corner < 8; ++corner) {
        // Bit 0 of the corner picks x's maximum, bit 1 y's and bit 2 z's: corner 5 is (max x, min
        // y, max z).
        const Vector3 local{bounds[corner & 1 ? 3 : 0], bounds[corner & 2 ? 4 : 1],
                            bounds[corner & 4 ? 5 : 2]};
        // The corner is scaled to metres, moved by the node's world matrix, then brought back to
        // map axes and units for comparison with the drawn corners.
        const Vector3 p =
            MapPoint(test::Transform(world, local * kMetresPerWorldUnit), kMetresPerWorldUnit);
        float nearest = 1e9f;
        for (const Vector3& d : drawn)
            nearest = std::min(nearest, Length(d - p));
        EXPECT_LT(nearest, 2e-3f) << "corner " << corner;
    }
    // The mesh holds the model's vertices, in metres, in the model's own frame.
    const tinygltf::Accessor& positions = model.accessors[static_cast<size_t>(
        model.meshes[static_cast<size_t>(model.nodes[static_cast<size_t>(node)].mesh)]
            .primitives[0]
            .attributes.at("POSITION"))];
    // The accessor's bounds equal the model's bounds in metres, so the placement lives only in the
    // node.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(positions.minValues[static_cast<size_t>(axis)],
                    bounds[axis] * kMetresPerWorldUnit, 1e-5);
        EXPECT_NEAR(positions.maxValues[static_cast<size_t>(axis)],
                    bounds[axis + 3] * kMetresPerWorldUnit, 1e-5);
    }
}

// One unturned box at the origin, one turned by yaw alone, and three with all three angles across
// different classes and positions, bipeds among them.
INSTANTIATE_TEST_SUITE_P(
    Turns, Placements,
    ::testing::Values(PlacementCase{ObjectClass::Scenery, 0, 0, 0, 0, 0, 0},
                      PlacementCase{ObjectClass::Scenery, 10, -4, 2, 1.2f, 0, 0},
                      PlacementCase{ObjectClass::Vehicles, -3, 7, 1, 0.7f, 0.4f, -0.9f},
                      PlacementCase{ObjectClass::Bipeds, 5, 5, -2, -2.5f, 1.1f, 0.3f},
                      PlacementCase{ObjectClass::SpDevices, 1, 2, 3, 3.0f, -0.6f, 2.2f}));

} // namespace
} // namespace vexlan
