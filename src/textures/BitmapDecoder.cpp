/*
 * Turns a bitmap's level-0 pixel bytes into 32-bit ARGB words, one per pixel, row by row.
 * DecodeImage picks a per-format rule struct by format code. Uncompressed formats go through
 * DecodeUncompressed, which reads elements either in storage order or in Morton (swizzled) order.
 * Block formats go through DecodeBlocks, which walks 4 x 4 blocks and hands each one to the
 * format's Decode. Each path reads only within `size` bytes and writes kMissingPixel for pixels
 * the data does not reach, while GetImageSize and BlockBytes give the byte counts the same format
 * codes take.
 */
#include "textures/BitmapDecoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/Bytes.h"
#include "textures/Bc7Decoder.h"

namespace vexlan {

namespace bf = bitmapformat;

namespace {

constexpr int kLinearFlag = 0x10;

template <int Bits> constexpr std::array<uint8_t, (1 << Bits)> ExpandTable() {
    std::array<uint8_t, (1 << Bits)> table{};
    for (int n = 0; n < (1 << Bits); ++n)
        table[static_cast<size_t>(n)] = static_cast<uint8_t>(n * 255 / ((1 << Bits) - 1));
    return table;
}
constexpr auto kExpand4 = ExpandTable<4>();
constexpr auto kExpand5 = ExpandTable<5>();
constexpr auto kExpand6 = ExpandTable<6>();

// Alpha goes in the top byte, then red, green and blue; nothing here masks the channels, so
// callers must pass values already within 0..255.
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return a << 24 | r << 16 | g << 8 | b;
}

// ---- Uncompressed formats: one element per pixel, converted by the format's rule ----

struct A8 {
    using T = uint8_t;
    static uint32_t Convert(T v) { return Pack(0, 0, 0, v); }
};
struct Y8 {
    using T = uint8_t;
    static uint32_t Convert(T v) { return Pack(v, v, v, 0); }
};
struct AY8 {
    using T = uint8_t;
    static uint32_t Convert(T v) { return Pack(v, v, v, v); }
};
struct A8Y8 {
    using T = uint16_t;
    static uint32_t Convert(T v) { return Pack(v >> 8, v >> 8, v >> 8, v & 0xFF); }
};
struct R5G6B5 {
    using T = uint16_t;
    static uint32_t Convert(T v) { return ExpandRgb565(v); }
};
struct A1R5G5B5 {
    using T = uint16_t;
    static uint32_t Convert(T v) {
        return Pack(kExpand5[(v >> 10) & 31], kExpand5[(v >> 5) & 31], kExpand5[v & 31],
                    (v >> 15) * 255u);
    }
};
struct A4R4G4B4 {
    using T = uint16_t;
    static uint32_t Convert(T v) {
        return Pack(kExpand4[(v >> 8) & 15], kExpand4[(v >> 4) & 15], kExpand4[v & 15],
                    kExpand4[v >> 12]);
    }
};
struct X8R8G8B8 {
    using T = uint32_t;
    static uint32_t Convert(T v) { return v & 0x00FFFFFFu; }
};
struct A8R8G8B8 {
    using T = uint32_t;
    static uint32_t Convert(T v) { return v; }
};

// Reads elements in storage order and converts only as many whole elements as `size` holds. For a
// 16-bit format, 5 bytes give 2 pixels, the odd byte is ignored, and the rest of the `count`
// pixels become kMissingPixel.
template <typename Format>
void DecodeLinear(const uint8_t* pixels, size_t size, size_t count, uint32_t* out) {
    using T = typename Format::T;
    const size_t available = std::min(count, size / sizeof(T));
    for (size_t i = 0; i < available; ++i)
        out[i] = Format::Convert(LoadAt<T>(pixels, i * sizeof(T)));
    std::fill(out + available, out + count, kMissingPixel);
}

// Spreads the bits of `value`, lowest first, over the set bits of `mask`.
uint32_t Deposit(uint32_t value, uint32_t mask) {
    uint32_t result = 0;
    // Each pass consumes one bit of value and the lowest remaining bit of mask. Value 5 (bits 1,
    // 0, 1) over mask 0b101010 sets mask bits 2 and 32, giving 34; the loop stops early once value
    // has no set bits left.
    for (; mask != 0 && value != 0; mask &= mask - 1, value >>= 1) {
        if (value & 1)
            result |= mask & (~mask + 1); // the lowest bit still free in the mask
    }
    return result;
}

// Interleaves the coordinate bits, x first, for as many bits as both sides need; once the shorter
// side runs out, the remaining bits go to the longer side alone. For 8 x 2, xMask is 0b1101 and
// yMask 0b0010, so pixel (3, 1) is element 5 | 2 = 7. Sides of 1 give empty masks.
void BuildSwizzleMasks(int width, int height, uint32_t& xMask, uint32_t& yMask) {
    xMask = yMask = 0;
    uint32_t bit = 1;
    for (int i = 1; i < width || i < height; i <<= 1) {
        if (i < width) {
            xMask |= bit;
            bit <<= 1;
        }
        if (i < height) {
            yMask |= bit;
            bit <<= 1;
        }
    }
}

// Morton order: the element of pixel (x, y) is Deposit(x, xMask) | Deposit(y, yMask).
template <typename Format>
void DecodeSwizzled(const uint8_t* pixels, size_t size, int width, int height, uint32_t* out) {
    using T = typename Format::T;
    uint32_t xMask, yMask;
    BuildSwizzleMasks(width, height, xMask, yMask);
    // The x part of each element number is the same on every row, so it is deposited once per
    // column and ORed with each row's y part.
    std::vector<uint32_t> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x)
        columns[static_cast<size_t>(x)] = Deposit(static_cast<uint32_t>(x), xMask);
    const size_t elements = size / sizeof(T);
    for (int y = 0; y < height; ++y) {
        const uint32_t row = Deposit(static_cast<uint32_t>(y), yMask);
        uint32_t* line = out + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width; ++x) {
            const uint32_t element = row | columns[static_cast<size_t>(x)];
            // Element numbers past the end of the data, as with a short buffer, give kMissingPixel
            // instead of a read.
            line[x] = element < elements ? Format::Convert(LoadAt<T>(pixels, element * sizeof(T)))
                                         : kMissingPixel;
        }
    }
}

// Block formats never come here; for the rest, `linear` alone picks the element order, and both
// paths write width x height words.
template <typename Format>
void DecodeUncompressed(const uint8_t* pixels, size_t size, int width, int height, bool linear,
                        uint32_t* out) {
    if (linear)
        DecodeLinear<Format>(pixels, size, static_cast<size_t>(width) * static_cast<size_t>(height),
                             out);
    else
        DecodeSwizzled<Format>(pixels, size, width, height, out);
}

// ---- Block formats ----

struct ColourBlock {
    uint32_t palette[4];
    uint32_t indices;
};

// Expands the two RGB565 endpoints of a colour block (bytes 0..3) and builds its four-entry
// palette; the 2-bit indices follow in bytes 4..7.
inline ColourBlock ReadColours(const uint8_t* block, bool allowThreeColour) {
    const uint16_t c0 = LoadAt<uint16_t>(block, 0);
    const uint16_t c1 = LoadAt<uint16_t>(block, 2);
    const uint32_t r0 = kExpand5[c0 >> 11], g0 = kExpand6[(c0 >> 5) & 63], b0 = kExpand5[c0 & 31];
    const uint32_t r1 = kExpand5[c1 >> 11], g1 = kExpand6[(c1 >> 5) & 63], b1 = kExpand5[c1 & 31];
    ColourBlock colours;
    colours.palette[0] = Pack(r0, g0, b0, 255);
    colours.palette[1] = Pack(r1, g1, b1, 255);
    // Three-colour mode applies only where the caller allows it and the first endpoint is not
    // above the second; entry 2 is then the midpoint and entry 3 transparent black. DXT3 and DXT5
    // pass false, so they always get the two-thirds blends, e.g. red endpoints 255 and 0 give 170
    // and 85.
    if (allowThreeColour && c0 <= c1) {
        colours.palette[2] = Pack(r0 / 2 + r1 / 2, g0 / 2 + g1 / 2, b0 / 2 + b1 / 2, 255);
        colours.palette[3] = 0;
    } else {
        colours.palette[2] = Pack((2 * r0 + r1) / 3, (2 * g0 + g1) / 3, (2 * b0 + b1) / 3, 255);
        colours.palette[3] = Pack((r0 + 2 * r1) / 3, (g0 + 2 * g1) / 3, (b0 + 2 * b1) / 3, 255);
    }
    colours.indices = LoadAt<uint32_t>(block, 4);
    return colours;
}

// Decodes one block into 16 words, row by row.
struct Dxt1 {
    static constexpr size_t kBlockBytes = 8;
    static void Decode(const uint8_t* block, uint32_t* texels) {
        const ColourBlock colours = ReadColours(block, true);
        // Texel i takes bits 2i and 2i+1 of the index word, so texel 0 uses the lowest pair.
        for (int i = 0; i < 16; ++i)
            texels[i] = colours.palette[(colours.indices >> (2 * i)) & 3];
    }
};

struct Dxt3 {
    static constexpr size_t kBlockBytes = 16;
    static void Decode(const uint8_t* block, uint32_t* texels) {
        const ColourBlock colours = ReadColours(block + 8, false);
        const uint64_t alpha = LoadAt<uint64_t>(block, 0);
        for (int i = 0; i < 16; ++i) {
            // Each texel has a 4-bit alpha, lowest nibble first in the 64-bit word at bytes 0..7.
            // It is shifted into the high nibble of the alpha byte, and the palette entry's own
            // alpha is masked away.
            const uint32_t a = static_cast<uint32_t>((alpha >> (4 * i)) & 15) << 4;
            texels[i] = (colours.palette[(colours.indices >> (2 * i)) & 3] & 0x00FFFFFFu) | a << 24;
        }
    }
};

struct Dxt5 {
    static constexpr size_t kBlockBytes = 16;
    static void Decode(const uint8_t* block, uint32_t* texels) {
        const uint32_t a0 = block[0];
        const uint32_t a1 = block[1];
        uint32_t table[8] = {a0, a1};
        // When a0 is above a1, the table holds six blends between them, rounded to nearest: a0 255
        // and a1 0 give 219 for k = 1 (1533 / 7). Otherwise it holds four blends over fifths, with
        // entries 6 and 7 fixed at 0 and 255.
        if (a0 > a1) {
            for (uint32_t k = 1; k <= 6; ++k)
                table[1 + k] = ((7 - k) * a0 + k * a1 + 3) / 7;
        } else {
            for (uint32_t k = 1; k <= 4; ++k)
                table[1 + k] = ((5 - k) * a0 + k * a1 + 2) / 5;
            table[6] = 0;
            table[7] = 255;
        }
        uint64_t alphaIndices = 0;
        // Sixteen 3-bit indices fill bytes 2..7; copying six bytes into a zeroed 64-bit word
        // leaves its top two bytes empty, so the shifts below see only those 48 bits.
        std::memcpy(&alphaIndices, block + 2, 6);
        const ColourBlock colours = ReadColours(block + 8, false);
        for (int i = 0; i < 16; ++i) {
            const uint32_t a = table[(alphaIndices >> (3 * i)) & 7];
            texels[i] = (colours.palette[(colours.indices >> (2 * i)) & 3] & 0x00FFFFFFu) | a << 24;
        }
    }
};

struct Bc7 {
    static constexpr size_t kBlockBytes = kBc7BlockBytes;
    static void Decode(const uint8_t* block, uint32_t* texels) { DecodeBc7Block(block, texels); }
};

// Blocks in row-major order; each block is clipped to the image and blocks the data does not
// hold are filled with the missing colour.
template <typename Format>
void DecodeBlocks(const uint8_t* pixels, size_t size, int width, int height, uint32_t* out) {
    // Rounds up so a side that is no multiple of 4 still gets a last block: a width of 6 gives 2
    // blocks per row, the second clipped to 2 columns.
    const int blocksPerRow = (width + 3) / 4;
    const int blockRows = (height + 3) / 4;
    const size_t stride = static_cast<size_t>(width);
    size_t offset = 0;
    uint32_t texels[16];
    for (int by = 0; by < blockRows; ++by) {
        // offset advances for every block, present or not, so each block's bytes lie at its
        // row-major position in the grid whatever came before.
        for (int bx = 0; bx < blocksPerRow; ++bx, offset += Format::kBlockBytes) {
            uint32_t* corner =
                out + static_cast<size_t>(by) * 4 * stride + static_cast<size_t>(bx) * 4;
            // Only a block whose every byte lies within `size` is decoded; a block cut short by
            // the end of the data is drawn as missing.
            const bool present = offset + Format::kBlockBytes <= size;
            const int columns = std::min(4, width - bx * 4);
            const int rows = std::min(4, height - by * 4);
            if (!present) {
                for (int y = 0; y < rows; ++y)
                    std::fill(corner + y * stride, corner + y * stride + columns, kMissingPixel);
                continue;
            }
            // The whole 4 x 4 block fits, so each texel row is copied straight to its image row,
            // 16 bytes apiece.
            if (columns == 4 && rows == 4) {
                Format::Decode(pixels + offset, texels);
                for (int y = 0; y < 4; ++y)
                    std::memcpy(corner + y * stride, texels + 4 * y, 16);
                continue;
            }
            // A partial block: its pixels still consume indices row by row, as a full block's do.
            Format::Decode(pixels + offset, texels);
            int next = 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    corner[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] =
                        texels[next++];
        }
    }
}

} // namespace

uint32_t PackArgb(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return Pack(red, green, blue, alpha);
}

// Applies the same RGB565 widening that colour-block endpoints get, with full alpha: 0xF800 gives
// red 255, green 0, blue 0.
uint32_t ExpandRgb565(uint16_t value) {
    return Pack(kExpand5[value >> 11], kExpand6[(value >> 5) & 63], kExpand5[value & 31], 255);
}

// Reads only the fields that decoding needs, from fixed byte offsets in the record; the bytes
// between them are skipped.
BitmapDataRecord BitmapDataRecord::FromBytes(const uint8_t* record) {
    BitmapDataRecord r;
    r.width = LoadAt<int16_t>(record, 4);
    r.height = LoadAt<int16_t>(record, 6);
    r.type = LoadAt<int16_t>(record, 10);
    r.format = LoadAt<int16_t>(record, 12);
    r.flags = LoadAt<int16_t>(record, 14);
    r.pixelOffset = LoadAt<int32_t>(record, 24);
    r.pixelSize = LoadAt<int32_t>(record, 28);
    return r;
}

void CBitmapDecoder::DecodeBitmap(const BitmapDataRecord& record, MapLayout layout,
                                  const uint8_t* pixels, size_t size, uint32_t* out) const {
    // Only type 0 records are decoded; any other type returns before `out` is written.
    if (record.type != 0)
        return;
    DecodeImage(pixels, size, record.width, record.height, record.format, record.flags, layout,
                out);
}

void CBitmapDecoder::DecodeImage(const uint8_t* pixels, size_t size, int width, int height,
                                 int format, int flags, MapLayout layout, uint32_t* out) const {
    // Negative sizes come only from broken records; they decode as nothing.
    if (width < 0 || height < 0)
        return;
    // A zero side counts as 1, matching DecodedWidth and DecodedHeight, so `out` must hold at
    // least one word even for a 0 x 0 record.
    width = width == 0 ? 1 : width;
    height = height == 0 ? 1 : height;
    // The PC layout reads every uncompressed format in storage order; on Xbox only records with
    // the 0x10 flag do, and the rest are read in Morton order. Block formats ignore this choice.
    const bool linear = (flags & kLinearFlag) != 0 || layout == MapLayout::Pc;
    switch (format) {
    case bf::kA8:
        return DecodeUncompressed<A8>(pixels, size, width, height, linear, out);
    case bf::kY8:
        return DecodeUncompressed<Y8>(pixels, size, width, height, linear, out);
    case bf::kAY8:
        return DecodeUncompressed<AY8>(pixels, size, width, height, linear, out);
    case bf::kA8Y8:
        return DecodeUncompressed<A8Y8>(pixels, size, width, height, linear, out);
    case bf::kR5G6B5:
        return DecodeUncompressed<R5G6B5>(pixels, size, width, height, linear, out);
    case bf::kA1R5G5B5:
        return DecodeUncompressed<A1R5G5B5>(pixels, size, width, height, linear, out);
    case bf::kA4R4G4B4:
        return DecodeUncompressed<A4R4G4B4>(pixels, size, width, height, linear, out);
    case bf::kX8R8G8B8:
        return DecodeUncompressed<X8R8G8B8>(pixels, size, width, height, linear, out);
    case bf::kA8R8G8B8:
        return DecodeUncompressed<A8R8G8B8>(pixels, size, width, height, linear, out);
    // P8 data is read with the Y8 rule, so each byte becomes the same value in red, green and
    // blue.
    case bf::kP8:
        return DecodeUncompressed<Y8>(pixels, size, width, height, linear, out);
    case bf::kDxt1:
        return DecodeBlocks<Dxt1>(pixels, size, width, height, out);
    case bf::kDxt3:
        return DecodeBlocks<Dxt3>(pixels, size, width, height, out);
    case bf::kDxt5:
        return DecodeBlocks<Dxt5>(pixels, size, width, height, out);
    case bf::kBc7:
        return DecodeBlocks<Bc7>(pixels, size, width, height, out);
    // An unknown format code writes nothing and reports nothing here.
    default:
        return;
    }
}

// Gives the bytes of one 4 x 4 block; a zero result is how callers such as IsBlockFormat tell the
// other formats apart.
size_t BlockBytes(int format) {
    switch (format) {
    case bf::kDxt1:
        return 8;
    case bf::kDxt3:
    case bf::kDxt5:
    case bf::kBc7:
        return 16;
    default:
        return 0;
    }
}

size_t CBitmapDecoder::GetImageSize(int format, int width, int height) const {
    // A negative side clamps to 0 through max and so yields 0 bytes, while a side of exactly 0
    // counts as 1, as in decoding.
    const size_t w = width == 0 ? 1 : static_cast<size_t>(std::max(width, 0));
    const size_t h = height == 0 ? 1 : static_cast<size_t>(std::max(height, 0));
    switch (format) {
    case bf::kA8:
    case bf::kY8:
    case bf::kAY8:
    case bf::kP8:
        return w * h;
    case bf::kA8Y8:
    case bf::kR5G6B5:
    case bf::kA1R5G5B5:
    case bf::kA4R4G4B4:
        return w * h * 2;
    case bf::kX8R8G8B8:
    case bf::kA8R8G8B8:
        return w * h * 4;
    case bf::kDxt1:
        // DXT sizes take at least one block per side and divide down: a 2 x 2 DXT1 image is one
        // 8-byte block, and an 8 x 4 one is two blocks.
        return (std::max<size_t>(w, 4) / 4) * (std::max<size_t>(h, 4) / 4) * 8;
    case bf::kDxt3:
    case bf::kDxt5:
        return (std::max<size_t>(w, 4) / 4) * (std::max<size_t>(h, 4) / 4) * 16;
    case bf::kBc7: // a side that is no multiple of 4 still takes whole blocks
        // For 5 x 5, (5 + 3) / 4 = 2 blocks per side gives 2 x 2 x 16 = 64 bytes.
        return ((w + 3) / 4) * ((h + 3) / 4) * kBc7BlockBytes;
    default:
        // Written to the stream given to the constructor.
        errors_ << "Unknown format in GetImageSize!\n";
        return 0;
    }
}

} // namespace vexlan
