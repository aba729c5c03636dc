// The texture manager on a real GL context: listing, the pixel sources, uploads and binding.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "gl/GlCore.h"
#include "mapwriter/Bitmaps.h"
#include "support/GlContext.h"
#include "support/TestContext.h"

namespace vexlan {
namespace {

using mapwriter::BitmapDesc;
using mapwriter::CMapWriter;
using test::CGlTestContext;
using test::CManualCounter;
using test::CTempDir;
using test::CTestContext;

// The texture bound to GL_TEXTURE_2D, read back as 0xAARRGGBB words.
std::vector<uint32_t> ReadBoundTexture(int& width, int& height) {
    // Queries the width and height of mip level 0 of whatever is bound to GL_TEXTURE_2D. A texture
    // with no image at level 0 reports 0 for both, which the lightmap check relies on.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Sized from the reported level 0, so a texture with no image yields an empty vector.
    std::vector<uint32_t> pixels(static_cast<size_t>(width * height));
    // The read is skipped when the vector is empty, so no data pointer is handed to GL for an
    // empty texture. Otherwise the level is read as BGRA bytes; on a little-endian host each
    // four-byte group lands in a uint32_t as 0xAARRGGBB, the same layout the decoder's pixels use.
    if (!pixels.empty())
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Returns the GL name bound to GL_TEXTURE_2D (0 if none). Lets a test show that a Bind call with a
// bad index leaves the earlier binding as it was.
GLint BoundTexture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return bound;
}

// Builds a size x size opaque image: red is x * 16, green is y * 16 and blue is 0x40. Pixel (5, 3)
// is 0xFF503040, the word several tests look for at index 8 * 3 + 5 of an 8-wide image.
BitmapDesc Gradient(int size, int format, bool swizzle) {
    std::vector<uint32_t> argb;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            argb.push_back(0xFF000000u | static_cast<uint32_t>(x * 16) << 16 |
                           static_cast<uint32_t>(y * 16) << 8 | 0x40);
    BitmapDesc bitmap;
    bitmap.width = bitmap.height = static_cast<int16_t>(size);
    bitmap.format = static_cast<int16_t>(format);
    // Formats numbered 14 and up go through the block encoder; lower ones are written pixel by
    // pixel.
    bitmap.pixels = format >= 14 ? mapwriter::EncodeDxt(argb, size, size, format)
                                 : mapwriter::EncodeUncompressed(argb, format);
    // Bytes per pixel come from the encoded size. For an 8 x 8 A8R8G8B8 image that is 256 / 64 =
    // 4. Callers ask for swizzling only for formats below 14.
    if (swizzle)
        bitmap.pixels = mapwriter::Swizzle(bitmap.pixels, size, size,
                                           static_cast<int>(bitmap.pixels.size()) / (size * size));
    return bitmap;
}

// A map whose shader uses `used` and whose other bitmap is the BSP's lightmap.
struct TexturedMap {
    // Adds two bitm tags with the same image, "used" then "light", so they are texture entries 0
    // and 1. Only the first is named by a shader; the second is set as the BSP's lightmap. The map
    // is written as level.map in the temp dir; callers who need bitmaps.map write it themselves.
    explicit TexturedMap(int32_t version, const BitmapDesc& used) : writer(version) {
        usedTag = mapwriter::AddBitmap(writer, "bitmaps\\used", {used});
        lightmap = mapwriter::AddBitmap(writer, "bitmaps\\light", {used});
        const TagId shader = mapwriter::AddShader(writer, "shaders\\s", {usedTag});
        mapwriter::ScenarioDesc scenario;
        mapwriter::BspDesc bsp;
        bsp.lightmap = lightmap;
        bsp.lightmaps = {{test::QuadMaterial(shader, 0, 0, 1, 1, 0)}};
        scenario.bsps = {bsp};
        mapwriter::AddScenario(writer, "levels\\t\\t", scenario);
        writer.Write(dir.File("level.map"));
    }
    // Declared before writer, so it is built first and torn down last; the constructor body writes
    // into it.
    CTempDir dir;
    CMapWriter writer;
    // Filled in by the constructor. The lightmap is named by the BSP but by no shader.
    TagId usedTag = 0;
    TagId lightmap = 0;
};

// Fixture for the tests that check textures by reading them back through GL calls.
class Textures : public test::CGlTest {};

// The bitmaps file is written under a name other than bitmaps.map and given through the settings,
// so the level loads only if the configured path is used.
TEST_F(Textures, PcMapUploadsUsedBitmapsFromBitmapsMap) {
    TexturedMap m(7, Gradient(8, bitmapformat::kA8R8G8B8, false));
    m.writer.WriteBitmapsFile(m.dir.File("elsewhere.map"));
    CGlTestContext context;
    context.session.Settings().SetBitmapsPath(m.dir.File("elsewhere.map"));
    ASSERT_TRUE(context.session.Open(m.dir.File("level.map")));
    EXPECT_TRUE(context.messages.shown.empty());
    const CTextureManager& textures = context.session.Map().Textures();
    // Both bitm tags are listed, used or not.
    ASSERT_EQ(textures.Count(), 2u);
    // Only the bitmap a shader names gets a loading line.
    EXPECT_NE(context.log.Text().find("Loading bitmap bitmaps\\used\n"), std::string::npos);

    textures.Bind(0);
    int width = 0, height = 0;
    const std::vector<uint32_t> uploaded = ReadBoundTexture(width, height);
    EXPECT_EQ(width, 8);
    // Pixel (5, 3) of the 8-wide gradient: red 0x50, green 0x30, blue 0x40, opaque.
    EXPECT_EQ(uploaded[8 * 3 + 5], 0xFF503040u);
    GLint wrap = 0, filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // The texture is set to repeat and to filter linearly.
    EXPECT_EQ(wrap, GL_REPEAT);
    EXPECT_EQ(filter, GL_LINEAR);

    textures.Bind(1); // the lightmap is listed but gets no image
    ReadBoundTexture(width, height);
    EXPECT_EQ(width, 0);
    // Remembers what entry 1 left bound, so the out-of-range calls that follow can be checked
    // against it.
    const GLint bound = BoundTexture();
    textures.Bind(2); // not below the count: the binding stays
    // An index far past the count must also leave the binding alone.
    textures.Bind(0xE1740000);
    EXPECT_EQ(BoundTexture(), bound);
}

// For each format, the version-5 map stores the pixels in the map, swizzled when uncompressed,
// while the version-7 map gets them unswizzled from bitmaps.map. Equal read-backs show that the
// map's own pixels are found and unswizzled.
TEST_F(Textures, XboxMapReadsSwizzledPixelsFromTheMapItself) {
    for (int format : {bitmapformat::kA8R8G8B8, bitmapformat::kR5G6B5, bitmapformat::kDxt1}) {
        SCOPED_TRACE(format);
        // DXT images are not swizzled (format 14 and up), so only the two uncompressed formats
        // test the unswizzling.
        TexturedMap xbox(5, Gradient(16, format, format < 14));
        TexturedMap pc(7, Gradient(16, format, false));
        pc.writer.WriteBitmapsFile(pc.dir.File("bitmaps.map"));
        CGlTestContext xboxContext;
        ASSERT_TRUE(xboxContext.session.Open(xbox.dir.File("level.map")));
        EXPECT_TRUE(xboxContext.messages.shown.empty());
        xboxContext.session.Map().Textures().Bind(0);
        int width = 0, height = 0;
        const std::vector<uint32_t> fromXbox = ReadBoundTexture(width, height);
        CGlTestContext pcContext;
        pcContext.session.Settings().SetBitmapsPath(
            "/nonexistent/bitmaps.map"); // found beside the map instead
        ASSERT_TRUE(pcContext.session.Open(pc.dir.File("level.map")));
        EXPECT_TRUE(pcContext.messages.shown.empty());
        pcContext.session.Map().Textures().Bind(0);
        EXPECT_EQ(ReadBoundTexture(width, height), fromXbox);
        EXPECT_EQ(width, 16);
    }
}

// A Custom Edition map mixes bitmaps kept in the map with external ones, whose tag data is a
// resource of bitmaps.map; each record's flag 0x100 says that its pixels are in bitmaps.map.
TEST_F(Textures, CustomEditionTakesEachBitmapFromWhereItIs) {
    // Version 609 builds the mixed map this test is about: one bitmap kept in the map, one
    // External whose tag data is a bitmaps.map resource, and one in the map whose record is
    // flagged by hand.
    CTempDir dir;
    CMapWriter writer(609);
    BitmapDesc flagged = Gradient(8, bitmapformat::kA8R8G8B8, false);
    flagged.flags = 0x100;
    const std::vector<TagId> bitmaps = {
        mapwriter::AddBitmap(writer, "bitmaps\\internal",
                             {Gradient(8, bitmapformat::kR5G6B5, false)}),
        mapwriter::AddBitmap(writer, "bitmaps\\external", {Gradient(8, bitmapformat::kDxt1, false)},
                             mapwriter::BitmapStorage::External),
        mapwriter::AddBitmap(writer, "bitmaps\\flagged", {flagged})};
    mapwriter::ScenarioDesc scenario;
    mapwriter::BspDesc bsp;
    // Each bitmap gets its own shader and material. Shaders are named after the low byte of their
    // bitmap's tag id.
    for (TagId bitmap : bitmaps)
        bsp.lightmaps.push_back({test::QuadMaterial(
            mapwriter::AddShader(writer, "shaders\\s" + std::to_string(bitmap & 0xFF), {bitmap}), 0,
            0, 1, 1, 0)});
    scenario.bsps = {bsp};
    mapwriter::AddScenario(writer, "levels\\ce\\ce", scenario);
    writer.Write(dir.File("ce.map"));
    writer.WriteBitmapsFile(dir.File("bitmaps.map"));

    CGlTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("ce.map")));
    EXPECT_FALSE(context.log.Has(Tone::Failure)) << context.log.Text();
    EXPECT_TRUE(context.messages.shown.empty());
    const CTextureManager& textures = context.session.Map().Textures();
    ASSERT_EQ(textures.Count(), 3u);
    // Only the third bitmap was flagged by hand, yet the External one's record also carries 0x100,
    // so External storage sets it.
    EXPECT_EQ(textures.Entry(1).Record(0).flags & 0x100, 0x100);
    const int formats[] = {bitmapformat::kR5G6B5, bitmapformat::kDxt1, bitmapformat::kA8R8G8B8};
    std::vector<std::vector<uint32_t>> decoded;
    // For each entry, checks that the record keeps its format, that it decodes, and that the GL
    // upload matches the decode channel by channel.
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textures.Entry(i).Record(0).format, formats[i]);
        const auto bitmap = textures.Decode(i, 0);
        ASSERT_TRUE(bitmap.has_value());
        textures.Bind(static_cast<uint32_t>(i)); // and uploaded the same
        int width = 0, height = 0;
        const std::vector<uint32_t> uploaded = ReadBoundTexture(width, height);
        ASSERT_EQ(uploaded.size(), bitmap->pixels.size());
        // The DXT one goes up as stored: GL's reading of its colours rounds a little otherwise.
        const int allowed = formats[i] == bitmapformat::kDxt1 ? 1 : 0;
        for (size_t p = 0; p < uploaded.size(); ++p)
            for (int shift : {0, 8, 16, 24})
                ASSERT_LE(std::abs(static_cast<int>(uploaded[p] >> shift & 0xFF) -
                                   static_cast<int>(bitmap->pixels[p] >> shift & 0xFF)),
                          allowed)
                    << "pixel " << p;
        decoded.push_back(bitmap->pixels);
    }
    // The flagged bitmap's pixels came from bitmaps.map and still hold the gradient word at (5,
    // 3).
    EXPECT_EQ(decoded[2][8 * 3 + 5], 0xFF503040u);

    // Without bitmaps.map only the bitmap kept whole in the map still has pixels.
    std::filesystem::remove(dir.File("bitmaps.map"));
    // Decode reads its source again on each call. With the file gone, the in-map bitmap still
    // decodes to the same pixels, while both bitmaps that pointed into bitmaps.map give nothing.
    EXPECT_EQ(textures.Decode(0, 0)->pixels, decoded[0]);
    EXPECT_FALSE(textures.Decode(1, 0).has_value());
    EXPECT_FALSE(textures.Decode(2, 0).has_value());
}

// The setting points at a file that does not exist, and no bitmaps.map is written beside the map.
TEST_F(Textures, MissingBitmapsMapIsShownOnceAndNothingLoads) {
    TexturedMap m(7, Gradient(4, bitmapformat::kA8R8G8B8, false));
    CGlTestContext context;
    context.session.Settings().SetBitmapsPath(m.dir.File("nowhere.map"));
    ASSERT_TRUE(context.session.Open(m.dir.File("level.map")));
    // One message, not one per bitmap.
    EXPECT_EQ(context.messages.shown.size(), 1u);
    EXPECT_NE(context.messages.shown[0].find("Unable to open HaloPC 'bitmaps.map' file."),
              std::string::npos);
    // No bitmap is loaded, yet both entries stay listed.
    EXPECT_EQ(context.log.Text().find("Loading bitmap"), std::string::npos);
    EXPECT_EQ(context.session.Map().Textures().Count(), 2u);
}

// Checks that Close deletes the GL texture the map created and empties the list.
TEST_F(Textures, ASecondOpenDeletesTheFirstMapsTextures) {
    TexturedMap m(5, Gradient(4, bitmapformat::kA8R8G8B8, true));
    CGlTestContext context;
    ASSERT_TRUE(context.session.Open(m.dir.File("level.map")));
    // textureName is the GL name the manager made for entry 0; glIsTexture on it shows whether GL
    // still holds it.
    const uint32_t first = context.session.Map().Textures().Entry(0).textureName;
    EXPECT_TRUE(glIsTexture(first));
    context.session.Close();
    EXPECT_FALSE(glIsTexture(first));
    EXPECT_EQ(context.session.Map().Textures().Count(), 0u);
}

// A DXT bitmap of `size` pixels a side with its mipmaps down to 1 x 1 (`levels` of them), each
// level the gradient at its own size.
BitmapDesc DxtWithMipmaps(int size, int format, int levels) {
    // Level 0 is the gradient at full size. Each further level halves the side, never going below
    // 1, and appends that size's encoded gradient. With size 16 and 5 levels the sides are 16, 8,
    // 4, 2 and 1.
    BitmapDesc bitmap = Gradient(size, format, false);
    for (int level = 1, side = size / 2; level < levels; ++level, side = std::max(1, side / 2)) {
        const std::vector<uint8_t> smaller = Gradient(side, format, false).pixels;
        bitmap.pixels.insert(bitmap.pixels.end(), smaller.begin(), smaller.end());
    }
    return bitmap;
}

// With S3TC, a DXT texture holds its stored blocks and mipmaps; read back, level 0 is what the
// decoder makes of it but for the rounding of the 5- and 6-bit colours (and DXT3's alpha, which
// the decoder scales by 16 and GL by 17). Without S3TC (or told not to) it is the decoded image.
// BC7 (a re-release map's, its pixels in the map) goes up as stored where the driver offers BPTC.
TEST_F(Textures, DxtBitmapsStayCompressedInGl) {
    // Each case gives the bitmap format, the GL internal format expected when blocks go up as
    // stored, and the map version to write.
    const struct {
        int format;
        GLint internal;
        int32_t version;
    } cases[] = {{bitmapformat::kDxt1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 7},
                 {bitmapformat::kDxt3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 7},
                 {bitmapformat::kDxt5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 7},
                 {bitmapformat::kBc7, GL_COMPRESSED_RGBA_BPTC_UNORM, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Five levels, so a stored upload should end at a 1 x 1 level 4.
        const BitmapDesc stored = DxtWithMipmaps(16, c.format, 5);
        TexturedMap m(c.version, stored);
        m.writer.WriteBitmapsFile(m.dir.File("bitmaps.map"));
        for (const bool blocks : {true, false}) {
            SCOPED_TRACE(blocks);
            // The second argument switches stored-block uploads on or off. When off, the texture
            // must hold exactly the decoded image.
            CGlTestContext context(".", blocks);
            context.session.Settings().SetBitmapsPath(m.dir.File("bitmaps.map"));
            ASSERT_TRUE(context.session.Open(m.dir.File("level.map")));
            const CTextureManager& textures = context.session.Map().Textures();
            const std::optional<DecodedBitmap> decoded = textures.Decode(0, 0);
            ASSERT_TRUE(decoded.has_value());
            textures.Bind(0);
            GLint compressed = 0, internal = 0, bytes = 0, maxLevel = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
            // The texture is compressed exactly when blocks are taken.
            EXPECT_EQ(compressed != 0, blocks);
            if (blocks) {
                EXPECT_EQ(internal, c.internal);
                EXPECT_EQ(maxLevel, 4); // 16, 8, 4, 2 and 1 pixels a side
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE,
                                         &bytes);
                std::vector<uint8_t> blocksBack(static_cast<size_t>(bytes));
                glGetCompressedTexImage(GL_TEXTURE_2D, 0, blocksBack.data());
                // A 16 x 16 level 0 is 4 x 4 = 16 blocks: 128 bytes at 8 bytes a block for DXT1,
                // and 256 at 16 bytes a block for DXT3, DXT5 and BC7. GL must hand back exactly
                // those stored bytes.
                const size_t level0 = c.format == bitmapformat::kDxt1 ? 128 : 256;
                EXPECT_EQ(blocksBack, std::vector<uint8_t>(stored.pixels.begin(),
                                                           stored.pixels.begin() + level0));
                GLint side = 0;
                // Level 4 exists and is 1 pixel wide, so the whole mip chain went up.
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH, &side);
                EXPECT_EQ(side, 1);
            }
            int width = 0, height = 0;
            const std::vector<uint32_t> back = ReadBoundTexture(width, height);
            ASSERT_EQ(back.size(), decoded->pixels.size());
            for (size_t i = 0; i < back.size(); ++i) {
                for (int shift : {0, 8, 16, 24}) {
                    const int ours = static_cast<int>(decoded->pixels[i] >> shift & 0xFF);
                    const int gl = static_cast<int>(back[i] >> shift & 0xFF);
                    // Decoded uploads must match exactly. Block uploads may differ by 1 per
                    // channel, and by up to 15 in alpha where the two differ. For example, DXT3
                    // alpha 15 becomes 15 * 16 = 240 in the decoder and 15 * 17 = 255 in GL.
                    const int allowed = !blocks ? 0 : shift == 24 && ours != gl ? 15 : 1;
                    ASSERT_LE(std::abs(ours - gl), allowed) << "pixel " << i << " bits " << shift;
                }
            }
        }
    }
}

// 64 random blocks of one BC7 mode (its mode bits set, every other bit random) as an 8 x 8 block
// image; the reserved mode is a first byte of 0.
std::vector<uint8_t> RandomBc7Blocks(int mode, std::mt19937& random) {
    // Sixty-four 16-byte blocks make an 8 x 8 grid of blocks, a 32 x 32 image, and every byte
    // starts random.
    std::vector<uint8_t> blocks(64 * 16);
    for (uint8_t& byte : blocks)
        byte = static_cast<uint8_t>(random());
    for (size_t b = 0; b < 64; ++b) {
        uint8_t& first = blocks[b * 16];
        // BC7 marks mode m by the lowest set bit of the first byte being bit m. The mask (2 << m)
        // - 1 clears bits 0 to m, and bit m is then set. For mode 2 the low three bits become 100.
        // Mode 8 gives a first byte of 0, the reserved mode.
        first = mode < 8 ? static_cast<uint8_t>((first & ~((2u << mode) - 1)) | (1u << mode)) : 0;
    }
    return blocks;
}

// The BC7 decoder against an independent one, the GL driver's own BPTC decoding: blocks of every
// mode uploaded as they are and read back decoded are exactly what the decoder makes of them.
TEST_F(Textures, Bc7DecodesAsTheDriversBptc) {
    // A core profile lists its extensions one by one.
    GLint count = 0;
    // Each extension name is read by index with glGetStringi; the test requires BPTC and fails
    // without it.
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    bool bptc = false;
    for (GLint i = 0; i < count; ++i)
        bptc |= std::string(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i))) ==
                "GL_ARB_texture_compression_bptc";
    ASSERT_TRUE(bptc);
    // A fixed seed keeps the random blocks the same on every run.
    std::mt19937 random(18);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    std::ostringstream errors;
    // The decoder reports into this stream, which must still be empty after every mode, reserved
    // included, has been decoded.
    const CBitmapDecoder decoder(errors);
    for (int mode = 0; mode <= 8; ++mode) {
        SCOPED_TRACE(mode);
        for (int round = 0; round < 8; ++round) {
            const std::vector<uint8_t> blocks = RandomBc7Blocks(mode, random);
            // The 1024 random bytes go up as a 32 x 32 BPTC image, so the driver does the
            // decoding.
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_BPTC_UNORM, 32, 32, 0,
                                   static_cast<GLsizei>(blocks.size()), blocks.data());
            ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
            int width = 0, height = 0;
            const std::vector<uint32_t> driver = ReadBoundTexture(width, height);
            std::vector<uint32_t> ours(32 * 32);
            // Decoded with flags 0 and the PC layout, so nothing is unswizzled.
            decoder.DecodeImage(blocks.data(), blocks.size(), 32, 32, bitmapformat::kBc7, 0,
                                MapLayout::Pc, ours.data());
            ASSERT_EQ(driver.size(), ours.size());
            for (size_t i = 0; i < ours.size(); ++i)
                ASSERT_EQ(ours[i], driver[i]) << "texel " << i % 4 + 4 * (i / 32 % 4)
                                              << " of block " << i / 128 * 8 + i % 32 / 4;
        }
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(errors.str(), "");
}

// Runs with exactly 1000 bitm tags and with 1001. The list holds 1000 in both runs. The first
// tag's name is longer than an entry keeps.
TEST(TextureList, ThousandEntriesAndTheOverrunLine) {
    for (int tags : {1000, 1001}) {
        SCOPED_TRACE(tags);
        CTempDir dir;
        CMapWriter writer(5);
        for (int i = 0; i < tags; ++i)
            mapwriter::AddBitmapTag(writer,
                                    i == 0 ? "b\\" + std::string(198, 'x') : Format("b\\%d", i));
        writer.Write(dir.File("many.map"));
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("many.map")));
        EXPECT_EQ(context.session.Map().Textures().Count(), 1000u);
        size_t overruns = 0;
        for (const LogLine& line : context.log.Lines())
            overruns += line.text == "Bitmap list overrun...\n" && line.tone == Tone::Failure;
        // One overrun line with 1000 tags; the 1001st tag adds a second.
        EXPECT_EQ(overruns, tags == 1000 ? 1u : 2u);
        // The 198-character tail of the first name is cut to 125 characters.
        EXPECT_EQ(context.session.Map().Textures().Entry(0).name, "b\\" + std::string(125, 'x'));
    }
}

// An external bitm tag whose resource is missing or cannot hold it is listed without bitmaps,
// with one red line naming it; the others load.
TEST(TextureList, ExternalTagsThatDoNotFitTheirResourceAreSkippedWithOneLine) {
    // Each case spoils the bad tag's overrides through spoil, or the built bitmaps.map bytes
    // through spoilFile. line is text the red line must contain, and skipped is how many red lines
    // are expected.
    const struct {
        const char* what;
        std::function<void(CMapWriter&, TagId)> spoil;
        std::function<void(std::vector<uint8_t>&)> spoilFile;
        const char* line;
        size_t skipped = 1; // the bad tag only, or both
    } cases[] = {
        {"index out of range", [](CMapWriter& w, TagId tag) { w.Overrides(tag).resourceIndex = 7; },
         nullptr, "resource 7 is not among the 2 of the resource file"},
        {"resource too short",
         [](CMapWriter& w, TagId tag) {
             // The bad tag now points at a 100-byte resource of zeros.
             w.Overrides(tag).resourceIndex =
                 w.BitmapsFile().AddResource("short", std::vector<uint8_t>(100, 0));
         },
         nullptr, "holds 100 bytes, too few for a bitmap tag"},
        {"records past the resource",
         [](CMapWriter& w, TagId tag) {
             // A resource claiming 2 records (the word at 96) at offset 108 (the word at 100,
             // reported as 0x0000006C). Only 48 bytes follow that offset.
             std::vector<uint8_t> header(108 + 48, 0);
             StoreAt<int32_t>(header.data(), 96, 2);
             StoreAt<uint32_t>(header.data(), 100, 108);
             w.Overrides(tag).resourceIndex = w.BitmapsFile().AddResource("cut", header);
         },
         nullptr, "its 2 bitmap records at 0x0000006C lie outside resource 2"},
        {"resource past the file", nullptr,
         [](std::vector<uint8_t>& file) {
             // Reads the word at byte 8 of the built file as an offset and overwrites the word 20
             // bytes past it with a value far beyond the file's size. The expected line then says
             // the resource lies outside the file.
             const uint32_t array = LoadAt<uint32_t>(file.data(), 8);
             StoreAt<uint32_t>(file.data(), array + 12 + 8, 0xFFFFFF00u);
         },
         "lies outside the resource file"},
        {"not a bitmap resource file", nullptr, [](std::vector<uint8_t>& file) { file[0] = 2; },
         "the resource file holds no bitmaps", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTempDir dir;
        CMapWriter writer(609);
        const BitmapDesc bitmap = Gradient(4, bitmapformat::kA8R8G8B8, false);
        mapwriter::AddBitmap(writer, "bitmaps\\good", {bitmap}, mapwriter::BitmapStorage::External);
        const TagId bad = mapwriter::AddBitmap(writer, "bitmaps\\bad", {bitmap},
                                               mapwriter::BitmapStorage::External);
        if (c.spoil)
            c.spoil(writer, bad);
        writer.Write(dir.File("ce.map"));
        // The resource file is built into memory so spoilFile can change its bytes before they are
        // written.
        std::vector<uint8_t> file = writer.BitmapsFile().Build();
        if (c.spoilFile)
            c.spoilFile(file);
        test::WriteFileBytes(dir.File("bitmaps.map"), file);
        CTestContext context;
        ASSERT_TRUE(context.session.Open(dir.File("ce.map")));
        std::vector<std::string> red;
        for (const LogLine& line : context.log.Lines())
            if (line.tone == Tone::Failure)
                red.push_back(line.text);
        ASSERT_EQ(red.size(), c.skipped);
        // The bad tag was added second, so its line is the last red one, and the line must begin
        // with the skip prefix and its name.
        EXPECT_EQ(red.back().find("Skipped bitmap bitmaps\\bad: "), 0u) << red.back();
        EXPECT_NE(red.back().find(c.line), std::string::npos) << red.back();
        const CTextureManager& textures = context.session.Map().Textures();
        ASSERT_EQ(textures.Count(), 2u);
        // The bad tag keeps its entry but no records. The good one keeps its single record unless
        // the whole file was refused.
        EXPECT_EQ(textures.Entry(1).RecordCount(), 0u);
        EXPECT_EQ(textures.Entry(0).RecordCount(), c.skipped == 1 ? 1u : 0u);
    }
}

TEST(TextureList, RecordsThatCannotBeImagesAreRefused) {
    CTempDir dir;
    CMapWriter writer(5);
    BitmapDesc huge;
    // 32767 is the largest int16_t side. 64 bytes cannot hold such an image, so Decode must refuse
    // it and log a failure.
    huge.width = huge.height = 32767;
    huge.format = bitmapformat::kA8R8G8B8;
    huge.pixels.assign(64, 0);
    const TagId bitmap = mapwriter::AddBitmap(writer, "bitmaps\\huge", {huge});
    mapwriter::AddShader(writer, "shaders\\s", {bitmap});
    writer.Write(dir.File("huge.map"));
    CTestContext context;
    ASSERT_TRUE(context.session.Open(dir.File("huge.map")));
    EXPECT_FALSE(context.session.Map().Textures().Decode(0, 0).has_value());
    EXPECT_TRUE(context.log.Has(Tone::Failure));
}

// What a texture load hands to the uploader, in order: names bound and images uploaded.
class CRecordingUploader : public ITextureUploader {
public:
    // Names come from CNoTextureUploader, so recording needs no GL context.
    std::vector<uint32_t> GenerateNames(size_t count) override {
        return CNoTextureUploader().GenerateNames(count);
    }
    void DeleteNames(const std::vector<uint32_t>&) override {}
    // A bind is recorded as a Call with the name and a zero size, and an upload as a Call with
    // bound 0. The list therefore keeps the exact interleaving of the two.
    void Bind(uint32_t name) override { calls.push_back({name, 0, 0, {}}); }
    void Upload(int width, int height, const uint32_t* pixels) override {
        calls.push_back({0, width, height,
                         std::vector<uint32_t>(pixels, pixels + static_cast<size_t>(width) *
                                                                    static_cast<size_t>(height))});
    }
    // The defaulted == lets whole call sequences be compared between runs.
    struct Call {
        uint32_t bound;
        int width, height;
        std::vector<uint32_t> pixels;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

// Everything a texture load shows: the uploads, the log and the decoder's lines.
struct LoadResult {
    std::vector<CRecordingUploader::Call> uploads;
    std::vector<LogLine> log;
    std::string errors;
};

// Opens the map in a headless shell that uploads through a recording uploader, with the given
// number of decode workers. A count of 0 gives the run the parallel ones are compared against.
LoadResult OpenWithDecodeWorkers(const std::string& map, unsigned workers) {
    CRecordingUploader uploader;
    CManualCounter counter;
    HeadlessOptions options = test::TestOptions(counter);
    options.textures = &uploader;
    // The shell is declared after the uploader, so it is destroyed first, while the uploader it
    // points to still exists.
    CHeadlessShell shell(options);
    shell.session.SetDecodeWorkers(workers);
    // EXPECT_TRUE rather than ASSERT_TRUE, since ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(shell.session.Open(map));
    return {uploader.calls, shell.log.Lines(), shell.errors.str()};
}

// Bitmaps of every kind, each used by a shader of its own BSP material except every fifth;
// `broken` adds records that are reported instead of decoded, part-way through the list.
void WriteManyBitmaps(CMapWriter& writer, bool broken) {
    const int formats[] = {bitmapformat::kDxt1,     bitmapformat::kDxt3,    bitmapformat::kDxt5,
                           bitmapformat::kA8R8G8B8, bitmapformat::kR5G6B5,  bitmapformat::kP8,
                           bitmapformat::kA4R4G4B4, bitmapformat::kX8R8G8B8};
    mapwriter::BspDesc bsp;
    bsp.lightmaps.emplace_back();
    // Forty bitmaps cycle through the eight formats at sides 4, 8, 16 and 32. Only the version-5
    // map swizzles them, and only the uncompressed ones. Every fifth (i % 5 == 4) gets no shader,
    // leaving 32 used.
    for (int i = 0; i < 40; ++i) {
        const int format = formats[i % 8];
        BitmapDesc bitmap = Gradient(4 << (i % 4), format, writer.Version() == 5 && format < 14);
        if (broken && i == 17) { // more pixels than its bytes can hold: one red line
            bitmap.width = bitmap.height = 32767;
        }
        if (broken && i == 23)
            bitmap.format = 99; // a format the decoder does not know: left blank
        const TagId tag = mapwriter::AddBitmap(writer, Format("bitmaps\\b%d", i), {bitmap});
        if (i % 5 == 4)
            continue;
        const TagId shader = mapwriter::AddShader(writer, Format("shaders\\s%d", i), {tag});
        // Each material gets its own unit quad along x.
        const float x = static_cast<float>(i);
        bsp.lightmaps.back().push_back(test::QuadMaterial(shader, x, 0, x + 1, 1, 0));
    }
    mapwriter::ScenarioDesc scenario;
    scenario.bsps = {bsp};
    mapwriter::AddScenario(writer, "levels\\t\\t", scenario);
}

// A BSP's lightmap bitm gets a texture for each of its bitmaps; the maps an environment shader
// lays over its base map (detail, micro detail, the bump map that cuts it) are uploaded too.
TEST(TextureLoad, LightmapsAndShaderMapsAreUploaded) {
    CTempDir dir;
    CMapWriter writer(7);
    std::vector<BitmapDesc> pages;
    for (int size : {4, 8, 16})
        pages.push_back(Gradient(size, bitmapformat::kR5G6B5, false));
    // The three lightmap pages, at sides 4, 8 and 16, form one bitm tag.
    const TagId lightmaps = mapwriter::AddBitmap(writer, "bitmaps\\lightmaps", pages);
    const auto bitmap = [&writer](const char* name, int size) {
        return mapwriter::AddBitmap(writer, std::string("bitmaps\\") + name,
                                    {Gradient(size, bitmapformat::kA8R8G8B8, false)});
    };
    mapwriter::EnvironmentShaderDesc desc;
    desc.flags = 1;
    desc.base = bitmap("base", 4);
    desc.primaryDetail = {bitmap("detail", 8), 4};
    desc.microDetail = {bitmap("micro", 16), 8};
    desc.bump = {bitmap("bump", 32), 1};
    // A bitmap no shader names, so its width of 64 must never be uploaded.
    bitmap("unused", 64);
    mapwriter::BspDesc bsp;
    bsp.lightmap = lightmaps;
    bsp.lightmaps = {{test::QuadMaterial(
        mapwriter::AddEnvironmentShader(writer, "shaders\\s", desc), 0, 0, 1, 1, 0)}};
    mapwriter::ScenarioDesc scenario;
    scenario.bsps = {bsp};
    mapwriter::AddScenario(writer, "levels\\t\\t", scenario);
    writer.Write(dir.File("level.map"));
    writer.WriteBitmapsFile(dir.File("bitmaps.map"));
    // With no workers every upload comes in one known order.
    const LoadResult loaded = OpenWithDecodeWorkers(dir.File("level.map"), 0);
    std::vector<int> widths;
    for (const CRecordingUploader::Call& call : loaded.uploads) {
        // Bind calls carry width 0 and are left out, leaving only image sizes.
        if (call.width > 0)
            widths.push_back(call.width);
    }
    // The shaders' maps in entry order, then every lightmap bitmap.
    EXPECT_EQ(widths, (std::vector<int>{4, 8, 16, 32, 4, 8, 16}));
    // The last upload is the 16 x 16 lightmap page.
    EXPECT_EQ(loaded.uploads.back().pixels.size(), 16u * 16u);
}

// An uploader that takes DXT bitmaps as stored, recording what it is given.
class CBlockRecordingUploader : public CRecordingUploader {
public:
    // Answers yes for every format, so the loader decides what goes up as blocks: the A8R8G8B8
    // bitmap is still decoded.
    bool TakesBlocks(int) override { return true; }
    // Copies every level's bytes into the record. It also adds a call of width -1, which keeps
    // block uploads in order among binds (width 0) and decoded uploads (width above 0).
    void UploadBlocks(int format, const std::vector<BlockLevel>& levels) override {
        Stored upload{format, {}};
        for (const BlockLevel& level : levels)
            upload.levels.push_back({level.width, level.height,
                                     std::vector<uint8_t>(level.data, level.data + level.size)});
        stored.push_back(upload);
        calls.push_back({0, -1, -1, {}});
    }
    struct Level {
        int width, height;
        std::vector<uint8_t> bytes;
        bool operator==(const Level&) const = default;
    };
    struct Stored {
        int format;
        std::vector<Level> levels;
    };
    std::vector<Stored> stored;
};

// Which DXT bitmaps go up as stored, and with which levels: each whole level the pixel data
// holds, level 0 first; one whose data does not hold its level 0 is decoded (its missing blocks
// shown as such), as is every other format. The same with and without decoding threads.
TEST(StoredBlocks, WholeLevelsGoUpAsStoredTheRestDecoded) {
    CTempDir dir;
    CMapWriter writer(7);
    // DXT1 levels of 8, 4, 2 and 1 take 32, 8, 8 and 8 bytes, since a level smaller than one block
    // still fills one.
    const BitmapDesc full = DxtWithMipmaps(8, bitmapformat::kDxt1, 4); // 8, 4, 2, 1
    BitmapDesc odd = Gradient(8, bitmapformat::kDxt5, false);
    // A 6 x 6 DXT5 image rounds up to 2 x 2 blocks, 64 bytes. Its 3 x 3 level 1 is one 16-byte
    // block.
    odd.width = odd.height = 6;                                    // 2 x 2 blocks
    odd.pixels = DxtWithMipmaps(8, bitmapformat::kDxt5, 2).pixels; // 64 + 16 bytes
    // Five bytes cannot hold the 16-byte third level, so only two levels should go up.
    odd.pixels.resize(64 + 16 + 5);                                // a cut third level
    BitmapDesc cut = Gradient(8, bitmapformat::kDxt3, false);
    // 40 of the 64 bytes level 0 needs, so this bitmap must be decoded, not stored.
    cut.pixels.resize(40); // not even level 0 (64 bytes)
    const BitmapDesc plain = Gradient(4, bitmapformat::kA8R8G8B8, false);
    mapwriter::BspDesc bsp;
    bsp.lightmaps.emplace_back();
    int i = 0;
    for (const BitmapDesc& bitmap : {full, odd, cut, plain}) {
        const TagId tag = mapwriter::AddBitmap(writer, Format("bitmaps\\b%d", i), {bitmap});
        const TagId shader = mapwriter::AddShader(writer, Format("shaders\\s%d", i), {tag});
        const float x = static_cast<float>(i++);
        bsp.lightmaps.back().push_back(test::QuadMaterial(shader, x, 0, x + 1, 1, 0));
    }
    mapwriter::ScenarioDesc scenario;
    scenario.bsps = {bsp};
    mapwriter::AddScenario(writer, "levels\\t\\t", scenario);
    writer.Write(dir.File("level.map"));
    writer.WriteBitmapsFile(dir.File("bitmaps.map"));

    // Stored and decoded uploads must be the same with and without decoding threads.
    for (unsigned workers : {0u, 2u}) {
        SCOPED_TRACE(workers);
        CBlockRecordingUploader uploader;
        CManualCounter counter;
        HeadlessOptions options = test::TestOptions(counter);
        options.textures = &uploader;
        CHeadlessShell shell(options);
        shell.session.SetDecodeWorkers(workers);
        ASSERT_TRUE(shell.session.Open(dir.File("level.map")));
        ASSERT_EQ(uploader.stored.size(), 2u);
        // Slices count bytes, starting at from, out of a bitmap's pixel data.
        const auto bytes = [](const BitmapDesc& b, size_t from, size_t count) {
            return std::vector<uint8_t>(b.pixels.begin() + static_cast<long>(from),
                                        b.pixels.begin() + static_cast<long>(from + count));
        };
        using Level = CBlockRecordingUploader::Level;
        EXPECT_EQ(uploader.stored[0].format, bitmapformat::kDxt1);
        EXPECT_EQ(uploader.stored[0].levels, (std::vector<Level>{{8, 8, bytes(full, 0, 32)},
                                                                 {4, 4, bytes(full, 32, 8)},
                                                                 {2, 2, bytes(full, 40, 8)},
                                                                 {1, 1, bytes(full, 48, 8)}}));
        EXPECT_EQ(uploader.stored[1].format, bitmapformat::kDxt5);
        EXPECT_EQ(uploader.stored[1].levels,
                  (std::vector<Level>{{6, 6, bytes(odd, 0, 64)}, {3, 3, bytes(odd, 64, 16)}}));
        // The cut DXT3 and the 32-bit bitmap are decoded, in their turn among the others.
        std::vector<std::pair<int, int>> decoded;
        // Keeps only decoded uploads: binds carry a nonzero name and block uploads width -1.
        for (const auto& call : uploader.calls) {
            if (call.bound == 0 && call.width > 0)
                decoded.push_back({call.width, call.height});
        }
        // The cut DXT3 (8 x 8) comes before the 4 x 4 A8R8G8B8, in bitmap order.
        EXPECT_EQ(decoded, (std::vector<std::pair<int, int>>{{8, 8}, {4, 4}}));
        // The only 8-wide decoded upload is the cut DXT3, since the 8 x 8 DXT1 went up as blocks.
        const auto cutUpload = std::find_if(uploader.calls.begin(), uploader.calls.end(),
                                            [](const auto& call) { return call.width == 8; });
        ASSERT_NE(cutUpload, uploader.calls.end());
        // The cut DXT3's blocks run out before its last pixel, which is therefore filled with the
        // missing-pixel value.
        EXPECT_EQ(cutUpload->pixels.back(), kMissingPixel);
    }
}

TEST(ParallelDecoding, GivesTheUploadsAndLinesOfOneThread) {
    const struct {
        const char* name;
        int32_t version;
        bool broken;
        // Only the version-7 cases read bitmaps.map, so only they can be cut.
        size_t bitmapsCut; // bytes cut from the end of bitmaps.map: the last images lie outside
    } cases[] = {
        {"pc", 7, false, 0},
        {"xbox", 5, false, 0},
        {"pc with broken records", 7, true, 0},
        {"pc with bitmaps.map cut short", 7, false, 4096 + 600},
        {"xbox with broken records", 5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTempDir dir;
        CMapWriter writer(c.version);
        WriteManyBitmaps(writer, c.broken);
        writer.Write(dir.File("level.map"));
        // Version-5 maps keep their pixels in the map and get no bitmaps.map.
        if (c.version == 7) {
            std::vector<uint8_t> bitmaps = writer.BitmapsFile().Build();
            bitmaps.resize(bitmaps.size() - c.bitmapsCut);
            test::WriteFileBytes(dir.File("bitmaps.map"), bitmaps);
        }
        // The single-threaded load is the reference every worker count must reproduce.
        const LoadResult alone = OpenWithDecodeWorkers(dir.File("level.map"), 0);
        // A bind and an upload per used bitmap, but for those reported instead.
        EXPECT_GE(alone.uploads.size(), 2u * 29u);
        // Red lines appear exactly when records are broken or the file is cut.
        const bool reported =
            std::any_of(alone.log.begin(), alone.log.end(),
                        [](const LogLine& line) { return line.tone == Tone::Failure; });
        EXPECT_EQ(reported, c.broken || c.bitmapsCut > 0);
        // Each worker count must give the same sequence of binds and uploads, the same log lines
        // and the same decoder output as one thread.
        for (unsigned workers : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(workers);
            const LoadResult parallel = OpenWithDecodeWorkers(dir.File("level.map"), workers);
            // Comparing with == inside EXPECT_TRUE means a failure reports only that the two
            // sequences differ, without printing every recorded pixel.
            EXPECT_TRUE(parallel.uploads == alone.uploads);
            EXPECT_EQ(parallel.log, alone.log);
            EXPECT_EQ(parallel.errors, alone.errors);
        }
    }
}

} // namespace
} // namespace vexlan
