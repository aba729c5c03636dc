// Bitmap decoding: every format's channel rules, the two orders, block formats and short data.
#include <gtest/gtest.h>

#include <random>
#include <squish.h>
#include <sstream>

#include "textures/BitmapDecoder.h"

namespace vexlan {
namespace {

namespace bf = bitmapformat;

// Runs one decode with the given layout version and flags and returns the pixels. Every pixel
// starts as 0xDEADBEEF, so a pixel the decoder never writes can be told apart from one it writes
// as missing. A zero width or height still gets one element. Error text goes to a local stream
// that is thrown away.
std::vector<uint32_t> Decode(const std::vector<uint8_t>& data, int width, int height, int format,
                             int version = 7, int flags = 0) {
    std::ostringstream errors;
    CBitmapDecoder decoder(errors);
    std::vector<uint32_t> out(static_cast<size_t>(std::max(width, 1) * std::max(height, 1)),
                              0xDEADBEEF);
    decoder.DecodeImage(data.data(), data.size(), width, height, format, flags,
                        LayoutOfVersion(version), out.data());
    return out;
}

// Writes each value low byte first, using sizeof(T) bytes per value. For example,
// Bytes<uint16_t>({0x1234}) gives {0x34, 0x12}.
template <typename T> std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
    std::vector<uint8_t> bytes;
    for (T value : values)
        for (size_t i = 0; i < sizeof(T); ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
    return bytes;
}

// One 1 x 1 image: its raw bytes, its format and the single ARGB pixel it must decode to.
struct PixelCase {
    const char* name;
    int format;
    std::vector<uint8_t> data;
    uint32_t expected;
};

TEST(Decoder, UncompressedChannelRules) {
    // Worked values: R5G6B5 0x0841 holds 1, 2, 1 in its three fields and each expands to 0x08. In
    // the A1R5G5B5 case red is 31 (0xFF), green is 1 (0x08) and blue is 0. A4R4G4B4 0xF1E0 gives
    // the nibbles F, 1, E, 0, each repeated into a byte.
    const PixelCase cases[] = {
        {"A8 is black with alpha", bf::kA8, {0x80}, 0x80000000},
        {"Y8 has no alpha", bf::kY8, {0x12}, 0x00121212},
        {"AY8", bf::kAY8, {0x12}, 0x12121212},
        {"A8Y8 high byte grey, low alpha", bf::kA8Y8, Bytes<uint16_t>({0x1234}), 0x34121212},
        {"R5G6B5 0x0841", bf::kR5G6B5, Bytes<uint16_t>({0x0841}), 0xFF080808},
        {"R5G6B5 white", bf::kR5G6B5, Bytes<uint16_t>({0xFFFF}), 0xFFFFFFFF},
        {"A1R5G5B5 bit 15 set", bf::kA1R5G5B5, Bytes<uint16_t>({0x8000 | 31 << 10 | 1 << 5}),
         0xFFFF0800},
        {"A1R5G5B5 bit 15 clear", bf::kA1R5G5B5, Bytes<uint16_t>({31}), 0x000000FF},
        {"A4R4G4B4", bf::kA4R4G4B4, Bytes<uint16_t>({0xF1E0}), 0xFF11EE00},
        {"X8R8G8B8 drops alpha", bf::kX8R8G8B8, Bytes<uint32_t>({0xAB123456}), 0x00123456},
        {"A8R8G8B8", bf::kA8R8G8B8, Bytes<uint32_t>({0xAB123456}), 0xAB123456},
        {"P8 reads as grey without alpha", bf::kP8, {0x40}, 0x00404040},
    };
    // Each case uses the default version 7 layout, so no reordering applies to a single pixel.
    for (const PixelCase& c : cases)
        EXPECT_EQ(Decode(c.data, 1, 1, c.format)[0], c.expected) << c.name;
    EXPECT_EQ(ExpandRgb565(0x0841), 0xFF080808u);
    // PackArgb takes red, green, blue, then alpha, and puts alpha in the top byte.
    EXPECT_EQ(PackArgb(1, 2, 3, 4), 0x04010203u);
}

TEST(Decoder, FormatsWithoutDecoderWriteNothing) {
    // Every listed number, -1 included, must leave the sentinel in place.
    for (int format : {4, 5, 7, 12, 13, 19, -1})
        EXPECT_EQ(Decode({1, 2, 3, 4}, 1, 1, format)[0], 0xDEADBEEFu) << format;
    // BC7 (18) is decoded: four bytes hold no whole block, which shows as missing.
    EXPECT_EQ(Decode({1, 2, 3, 4}, 1, 1, bf::kBc7)[0], kMissingPixel);
}

// A 4 x 2 image: pixel (3, 1) is element 7, (2, 0) is element 4.
TEST(Decoder, XboxDataIsSwizzledUnlessFlaggedLinear) {
    // Version 5 selects the reordered layout. Element n lands at the pixel whose x and y bits
    // interleave as x0, y0, x1. So element 2 goes to (0, 1), element 4 to (2, 0) and element 7 to
    // (3, 1).
    const std::vector<uint8_t> elements = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<uint32_t> swizzled = Decode(elements, 4, 2, bf::kA8, 5);
    EXPECT_EQ(swizzled[1 * 4 + 3] >> 24, 7u);
    EXPECT_EQ(swizzled[2] >> 24, 4u);
    EXPECT_EQ(swizzled[1] >> 24, 1u);
    EXPECT_EQ(swizzled[4] >> 24, 2u);
    // Version 7 reads in plain row order, and so does version 5 with flag 0x10, so pixel 2 is
    // element 2.
    EXPECT_EQ(Decode(elements, 4, 2, bf::kA8, 7)[2] >> 24, 2u);
    EXPECT_EQ(Decode(elements, 4, 2, bf::kA8, 5, 0x10)[2] >> 24, 2u);

    std::vector<uint8_t> words;
    // Word i is 0xFF000000 | i, so each decoded pixel names the element it came from.
    for (uint32_t i = 0; i < 8; ++i)
        for (uint8_t b : Bytes<uint32_t>({0xFF000000u | i}))
            words.push_back(b);
    EXPECT_EQ(Decode(words, 4, 2, bf::kA8R8G8B8, 5)[7], 0xFF000007u); // 32-bit data is swizzled too
    EXPECT_EQ(Decode(words, 4, 2, bf::kA8R8G8B8, 5)[2], 0xFF000004u);
}

// One DXT1 block whose first row uses indices 0, 1, 2, 3.
std::vector<uint8_t> Dxt1Block(uint16_t c0, uint16_t c1, uint32_t indices = 0b11100100) {
    // A block is two 16-bit endpoints followed by a 32-bit index word. Pixels take 2 bits each
    // from the low end, so the default 0b11100100 gives the first row 0, 1, 2, 3 and leaves every
    // other pixel at 0.
    std::vector<uint8_t> block = Bytes<uint16_t>({c0, c1});
    for (uint8_t b : Bytes<uint32_t>({indices}))
        block.push_back(b);
    return block;
}

TEST(Decoder, Dxt1FourAndThreeColourModes) {
    // Here c0 > c1 (red above blue), which gives four colours. Index 2 is (2 * c0 + c1) / 3 = 170,
    // 0, 85 and index 3 mirrors it as 85, 0, 170.
    const std::vector<uint32_t> four = Decode(Dxt1Block(0xF800, 0x001F), 4, 4, bf::kDxt1);
    EXPECT_EQ(four[0], 0xFFFF0000u);
    EXPECT_EQ(four[1], 0xFF0000FFu);
    EXPECT_EQ(four[2], PackArgb(170, 0, 85, 255));
    EXPECT_EQ(four[3], PackArgb(85, 0, 170, 255));
    // With c0 < c1, index 2 is the average, 255 / 2 = 127 per channel, and index 3 is transparent
    // black.
    const std::vector<uint32_t> three = Decode(Dxt1Block(0x001F, 0xF800), 4, 4, bf::kDxt1);
    EXPECT_EQ(three[2], PackArgb(127, 0, 127, 255));
    EXPECT_EQ(three[3], 0u);
    const std::vector<uint32_t> equal = Decode(Dxt1Block(0x0841, 0x0841), 4, 4, bf::kDxt1);
    EXPECT_EQ(equal[2], PackArgb(8, 8, 8, 255)); // halves truncated before adding: 4 + 4
    EXPECT_EQ(equal[3], 0u);
    // Endpoints that are equal also take the three-colour rule. Green 1 in six bits expands to 4,
    // and the average of 4 and 4 stays 4.
    const std::vector<uint32_t> ones =
        Decode(Dxt1Block(0x0020, 0x0020), 4, 4, bf::kDxt1); // green 6-bit 1 is 4
    EXPECT_EQ(ones[2], PackArgb(0, 4, 0, 255));
}

TEST(Decoder, Dxt3AlphaIsTheNibbleTimesSixteen) {
    // The first 64 bits are 4-bit alphas, read from the low nibble up. The word 0x10F0 gives
    // pixels 0 to 3 the nibbles 0, F, 0, 1. The colour part is white for every pixel.
    std::vector<uint8_t> block = Bytes<uint16_t>({0x10F0, 0, 0, 0});
    for (uint8_t b : Dxt1Block(0xFFFF, 0x0000, 0))
        block.push_back(b);
    const std::vector<uint32_t> out = Decode(block, 4, 4, bf::kDxt3);
    EXPECT_EQ(out[0], 0x00FFFFFFu);
    EXPECT_EQ(out[1], 0xF0FFFFFFu); // nibble 15 gives 240
    EXPECT_EQ(out[3], 0x10FFFFFFu);
    // DXT3 and DXT5 stay in four-colour mode whatever the order of the colours.
    std::vector<uint8_t> swapped = Bytes<uint16_t>({0, 0, 0, 0});
    for (uint8_t b : Dxt1Block(0x001F, 0xF800))
        swapped.push_back(b);
    // With c0 blue and c1 red, index 3 is (c0 + 2 * c1) / 3 = 0xAA red and 0x55 blue. Three-colour
    // mode would give 0 here instead.
    EXPECT_EQ(Decode(swapped, 4, 4, bf::kDxt3)[3] & 0xFFFFFF, 0xAA0055u);
}

std::vector<uint8_t> Dxt5Block(uint8_t a0, uint8_t a1, uint64_t alphaIndices) {
    // Two alpha endpoints come first, then 48 bits of 3-bit alpha indices stored low byte first,
    // then a white colour block.
    std::vector<uint8_t> block = {a0, a1};
    for (int i = 0; i < 6; ++i)
        block.push_back(static_cast<uint8_t>(alphaIndices >> (8 * i)));
    for (uint8_t b : Dxt1Block(0xFFFF, 0, 0))
        block.push_back(b);
    return block;
}

TEST(Decoder, Dxt5AlphaTables) {
    uint64_t ramp = 0;
    // Gives pixel i the alpha index i for the first eight pixels.
    for (uint64_t i = 0; i < 8; ++i)
        ramp |= i << (3 * i);
    // When a0 > a1 there are eight values: indices 2 to 7 step from a0 toward a1 in sevenths,
    // rounded to nearest. For example, 6 * 255 / 7 = 218.6 gives 219.
    const uint32_t descending[] = {255, 0, 219, 182, 146, 109, 73, 36};
    const std::vector<uint32_t> first = Decode(Dxt5Block(255, 0, ramp), 4, 4, bf::kDxt5);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(first[i] >> 24, descending[i]) << i;
    // When a0 <= a1, indices 2 to 5 step in fifths (255 / 5 = 51), and indices 6 and 7 are fixed
    // at 0 and 255.
    const uint32_t ascending[] = {0, 255, 51, 102, 153, 204, 0, 255};
    const std::vector<uint32_t> second = Decode(Dxt5Block(0, 255, ramp), 4, 4, bf::kDxt5);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(second[i] >> 24, ascending[i]) << i;
    // Equal endpoints take the six-value branch, so indices 6 and 7 still give 0 and 255.
    const std::vector<uint32_t> equal = Decode(Dxt5Block(90, 90, ramp), 4, 4, bf::kDxt5);
    EXPECT_EQ(equal[6] >> 24, 0u);
    EXPECT_EQ(equal[7] >> 24, 255u);
}

TEST(Decoder, BlocksFillTheImageInRowMajorBlockOrder) {
    std::vector<uint8_t> data;
    // Four blocks, each with one flat alpha, so each pixel shows which block filled it. An 8 x 8
    // image is 2 x 2 blocks.
    for (uint8_t alpha : {10, 20, 30, 40})
        for (uint8_t b : Dxt5Block(alpha, alpha, 0))
            data.push_back(b);
    const std::vector<uint32_t> out = Decode(data, 8, 8, bf::kDxt5);
    EXPECT_EQ(out[0 * 8 + 0] >> 24, 10u);
    EXPECT_EQ(out[3 * 8 + 7] >> 24, 20u); // the second block fills columns 4..7 of rows 0..3
    EXPECT_EQ(out[4 * 8 + 0] >> 24, 30u);
    EXPECT_EQ(out[7 * 8 + 7] >> 24, 40u);
}

TEST(Decoder, SizesOfZeroDecodeAsOne) {
    std::vector<uint32_t> out(4, 0xDEADBEEF);
    std::ostringstream errors;
    CBitmapDecoder decoder(errors);
    const std::vector<uint8_t> data = Bytes<uint32_t>({0xFF102030});
    // Only the format is set, and DecodeBitmap must then write exactly one pixel: out[1] keeps its
    // sentinel.
    BitmapDataRecord record;
    record.format = bf::kA8R8G8B8;
    decoder.DecodeBitmap(record, MapLayout::None, data.data(), data.size(), out.data());
    EXPECT_EQ(out[0], 0xFF102030u);
    EXPECT_EQ(out[1], 0xDEADBEEFu);
    record.type = 2;
    out[0] = 0xDEADBEEF;
    decoder.DecodeBitmap(record, MapLayout::None, data.data(), data.size(), out.data());
    EXPECT_EQ(out[0], 0xDEADBEEFu); // not a 2D texture: untouched
}

// Images smaller than a block, or not whole blocks, and data that stops early: exactly width x
// height pixels are written (the vectors are exactly that large, so a sanitizer catches more).
TEST(Decoder, OddSizesAndShortDataStayInsideTheirBuffers) {
    // The index byte 0xE4 gives every row of the block the indices 0, 1, 2, 3.
    const std::vector<uint8_t> block = Dxt1Block(0xF800, 0x001F, 0xE4E4E4E4);
    const std::vector<uint32_t> small = Decode(block, 2, 2, bf::kDxt1);
    ASSERT_EQ(small.size(), 4u);
    EXPECT_EQ(small[0], 0xFFFF0000u);
    EXPECT_EQ(small[1], 0xFF0000FFu);
    // Pixel (0, 1) is expected to take index 2. Clipped pixels are filled in order from the
    // block's index stream, not from their positions in the block.
    EXPECT_EQ(small[2], PackArgb(170, 0, 85, 255)); // the next index of the block, row by row

    std::vector<uint8_t> fourBlocks;
    for (int i = 0; i < 4; ++i)
        fourBlocks.insert(fourBlocks.end(), block.begin(), block.end());
    // A 6 x 6 image needs 2 x 2 blocks. Pixel 4 is (4, 0), the first pixel of the second block.
    // Pixel 35 is the fourth and last pixel kept from the clipped last block, which is 2 x 2, so
    // it gets index 3.
    const std::vector<uint32_t> six = Decode(fourBlocks, 6, 6, bf::kDxt1);
    ASSERT_EQ(six.size(), 36u);
    EXPECT_EQ(six[4], 0xFFFF0000u);
    EXPECT_EQ(six[35], PackArgb(85, 0, 170, 255)); // a clipped block's fourth visited pixel

    // One block of data for an 8 x 8 image fills only the top-left block. Pixel 4 already lies in
    // the second block, so it is missing.
    const std::vector<uint32_t> cut = Decode(block, 8, 8, bf::kDxt1);
    EXPECT_EQ(cut[0], 0xFFFF0000u);
    EXPECT_EQ(cut[4], kMissingPixel);
    EXPECT_EQ(cut[63], kMissingPixel);

    const std::vector<uint32_t> linear =
        Decode(std::vector<uint8_t>(20, 0x11), 4, 4, bf::kA8R8G8B8);
    EXPECT_EQ(linear[4], 0x11111111u);
    EXPECT_EQ(linear[5], kMissingPixel);
    // Three bytes cover elements 0 to 2 only. Pixel (2, 2) needs a later element, so it is
    // missing.
    const std::vector<uint32_t> swizzled = Decode(std::vector<uint8_t>(3, 0x22), 3, 3, bf::kA8, 5);
    EXPECT_EQ(swizzled[0], 0x22000000u);
    EXPECT_EQ(swizzled[8], kMissingPixel);
}

TEST(Decoder, ImageSizes) {
    std::ostringstream errors;
    CBitmapDecoder decoder(errors);
    const struct {
        int format, width, height;
        size_t bytes;
    } cases[] = {{bf::kA8, 3, 5, 15},       {bf::kP8, 0, 4, 4},    {bf::kR5G6B5, 4, 4, 32},
                 {bf::kA8R8G8B8, 2, 2, 16}, {bf::kDxt1, 1, 1, 8},  {bf::kDxt1, 8, 4, 16},
                 {bf::kDxt3, 4, 4, 16},     {bf::kDxt5, 6, 6, 16}, {bf::kA8Y8, 2, 1, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(decoder.GetImageSize(c.format, c.width, c.height), c.bytes) << c.format;
    // Known formats write nothing to the error stream. An unknown format returns 0 and writes one
    // line.
    EXPECT_TRUE(errors.str().empty());
    EXPECT_EQ(decoder.GetImageSize(5, 4, 4), 0u);
    EXPECT_EQ(errors.str(), "Unknown format in GetImageSize!\n");
}

// Whole images against libsquish, on colours where both sets of rules agree: channel values at
// their extremes expand to 0 and 255 either way, and every block is in four-colour mode.
TEST(Decoder, WholeDxtImagesMatchAnIndependentDecoder) {
    const int size = 64;
    // A fixed seed makes the data the same on every run.
    std::mt19937 random(7);
    // Each channel is either all zeros or all ones, so both decoders expand it to exactly 0 or
    // 255.
    auto extremeColour = [&random] {
        return static_cast<uint16_t>((random() % 2 ? 31 << 11 : 0) | (random() % 2 ? 63 << 5 : 0) |
                                     (random() % 2 ? 31 : 0));
    };
    for (int format : {bf::kDxt1, bf::kDxt3, bf::kDxt5}) {
        SCOPED_TRACE(format);
        std::vector<uint8_t> data;
        for (int block = 0; block < (size / 4) * (size / 4); ++block) {
            // DXT3 and DXT5 blocks begin with 8 random alpha bytes. DXT1 blocks have none.
            if (format != bf::kDxt1)
                for (int i = 0; i < 8; ++i)
                    data.push_back(static_cast<uint8_t>(random()));
            uint16_t c0 = extremeColour(), c1 = extremeColour();
            // Complementing the endpoint makes the two differ, and the swap then puts the larger
            // one first, so every block is in four-colour mode.
            if (c0 == c1)
                c1 = static_cast<uint16_t>(c0 ^ 0xFFFF);
            if (c0 < c1)
                std::swap(c0, c1);
            for (uint8_t b : Dxt1Block(c0, c1, static_cast<uint32_t>(random())))
                data.push_back(b);
        }
        const std::vector<uint32_t> ours = Decode(data, size, size, format);
        std::vector<uint8_t> theirs(static_cast<size_t>(size * size * 4));
        const int flags = format == bf::kDxt1   ? squish::kDxt1
                          : format == bf::kDxt3 ? squish::kDxt3
                                                : squish::kDxt5;
        // squish writes 4 bytes per pixel in red, green, blue, alpha order.
        squish::DecompressImage(theirs.data(), size, size, data.data(), flags);
        for (size_t i = 0; i < ours.size(); ++i) {
            // The comparison packs squish's colour with alpha 0 and masks alpha off our pixel, so
            // only RGB is compared here.
            const uint32_t rgb = PackArgb(theirs[4 * i], theirs[4 * i + 1], theirs[4 * i + 2], 0);
            ASSERT_EQ(ours[i] & 0xFFFFFF, rgb) << i;
            // Alpha is checked against squish only for DXT1.
            if (format == bf::kDxt1) {
                ASSERT_EQ(ours[i] >> 24, theirs[4 * i + 3]) << i;
            }
        }
    }
}

} // namespace
} // namespace vexlan
