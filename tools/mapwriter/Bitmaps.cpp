/*
 * Writes bitmap tags into a map under construction and encodes texels (0xAARRGGBB) into the byte
 * layouts their records name. AddBitmap lays out a 108-byte header followed by one 48-byte record
 * per bitmap, and PutRecord fills each record. Each record's pixels go either to bitmaps.map or to
 * a raw blob of the map, depending on the map and the record's flags. For Custom Edition maps with
 * external storage, AddExternal builds the whole tag as one bitmaps.map resource instead.
 * EncodeUncompressed, EncodeDxt and Swizzle only produce bytes; the caller puts them into
 * BitmapDesc::pixels.
 */
#include "mapwriter/Bitmaps.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vexlan::mapwriter {

namespace {

// Record flag bit; AddExternal sets it on every record so that a map keeping pixels by flag sends
// them to bitmaps.map.
constexpr int16_t kExternalPixels = 0x100;

// PC maps keep pixels in bitmaps.map; Custom Edition and re-release maps there only for records
// flagged so, else in the map, like Xbox maps.
void PutRecord(CMapWriter& map, CBlob& meta, uint32_t at, const BitmapDesc& bitmap) {
    // Offsets within the 48-byte record; +24 gets the pixels' position, filled in below once the
    // destination is known.
    meta.Put<int16_t>(at + 4, bitmap.width);
    meta.Put<int16_t>(at + 6, bitmap.height);
    meta.Put<int16_t>(at + 10, bitmap.type);
    meta.Put<int16_t>(at + 12, bitmap.format);
    meta.Put<int16_t>(at + 14, bitmap.flags);
    meta.Put<int32_t>(at + 28, static_cast<int32_t>(bitmap.pixels.size()));
    const bool inBitmapsFile =
        map.KeepsPixelsByFlag() ? (bitmap.flags & kExternalPixels) != 0 : map.IsPc();
    if (inBitmapsFile) {
        // The position AppendData returns in bitmaps.map is stored directly as the record's pixel
        // offset.
        meta.Put<int32_t>(at + 24, static_cast<int32_t>(map.BitmapsFile().AppendData(
                                       bitmap.pixels.data(), bitmap.pixels.size())));
    } else {
        CBlob& data = map.AddRaw();
        data.Append(bitmap.pixels.data(), bitmap.pixels.size());
        // Here the offset at +24 refers to the new raw blob `data`, not to a number known now.
        meta.PutFileOffset(at + 24, data);
    }
}

// The tag's 108-byte header and its records, as one resource of bitmaps.map whose records'
// address counts from the resource's start; every record's pixels are in bitmaps.map too.
void AddExternal(CMapWriter& map, TagId id, const std::string& path,
                 const std::vector<BitmapDesc>& bitmaps) {
    CBlob resource;
    resource.AppendZeros(108);
    // AppendZeros returns where the zeros start: with two bitmaps the records start at 108 and the
    // resource is 204 bytes.
    const uint32_t records = resource.AppendZeros(48 * bitmaps.size());
    resource.Put<int32_t>(96, static_cast<int32_t>(bitmaps.size()));
    // A plain offset from the resource's start, unlike AddBitmap, which uses PutAddress.
    resource.Put<uint32_t>(100, records);
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        // A copy, so the flag can be set without changing the caller's bitmaps.
        BitmapDesc bitmap = bitmaps[i];
        bitmap.flags = static_cast<int16_t>(bitmap.flags | kExternalPixels);
        PutRecord(map, resource, records + 48 * static_cast<uint32_t>(i), bitmap);
    }
    map.Overrides(id).resourceIndex = map.BitmapsFile().AddResource(path, resource.bytes);
}

// Rounds each channel to 5, 6 and 5 bits: red 255 gives (7905 + 127) / 255 = 31, red 128 gives 16;
// red lands in bits 11..15, blue in 0..4.
uint16_t To565(uint32_t argb) {
    const uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return static_cast<uint16_t>((r * 31 + 127) / 255 << 11 | (g * 63 + 127) / 255 << 5 |
                                 (b * 31 + 127) / 255);
}

// Widens back to 8 bits with alpha 0; red 16 becomes 16 * 255 / 31 = 131, so 128 does not survive
// the round trip exactly.
uint32_t From565(uint16_t c) {
    const uint32_t r = (c >> 11) * 255 / 31, g = ((c >> 5) & 63) * 255 / 63,
                   b = (c & 31) * 255 / 31;
    return r << 16 | g << 8 | b;
}

// Squared distance over the low 24 bits only; alpha is ignored.
int Distance(uint32_t a, uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

// A BC1 colour block: the brightest and darkest texels, by luma weights 3:6:1, become the ends,
// and every texel takes the nearest of four colours.
void EncodeColourBlock(const uint32_t (&block)[16], uint8_t* out) {
    uint32_t brightest = block[0], darkest = block[0];
    auto luma = [](uint32_t c) {
        return ((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF);
    };
    for (uint32_t c : block) {
        brightest = luma(c) > luma(brightest) ? c : brightest;
        darkest = luma(c) < luma(darkest) ? c : darkest;
    }
    uint16_t c0 = To565(brightest), c1 = To565(darkest);
    // Keeping c0 at least c1 selects the four-colour mode whenever they differ, which is what the
    // palette below assumes.
    if (c0 < c1)
        std::swap(c0, c1);
    // Entries 2 and 3 start at zero and are built one channel at a time, at one and two thirds
    // from c0 to c1.
    uint32_t palette[4] = {From565(c0), From565(c1)};
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t a = (palette[0] >> shift) & 0xFF, b = (palette[1] >> shift) & 0xFF;
        palette[2] |= ((2 * a + b) / 3) << shift;
        palette[3] |= ((a + 2 * b) / 3) << shift;
    }
    // Two bits per texel, texel 0 in the lowest bits.
    uint32_t indices = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0;
        for (int p = 1; p < 4; ++p)
            best = Distance(block[i] & 0xFFFFFF, palette[p]) <
                           Distance(block[i] & 0xFFFFFF, palette[best])
                       ? p
                       : best;
        // With equal end colours every entry is the same colour; index 0 keeps four-colour mode
        // safe.
        indices |= static_cast<uint32_t>(c0 == c1 ? 0 : best) << (2 * i);
    }
    // Eight bytes: c0, c1, then the 32 index bits, each in host byte order.
    std::memcpy(out, &c0, 2);
    std::memcpy(out + 2, &c1, 2);
    std::memcpy(out + 4, &indices, 4);
}

// Appends `count` bits of `value` to a 128-bit block, lowest first.
class CBitWriter {
public:
    // Bit i of `value` goes to position at_, so earlier fields hold lower bits; EncodeBc7Block
    // writes 7 + 56 + 2 + 63 = 128 bits, exactly the block.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i, ++at_)
            bytes_[at_ / 8] =
                static_cast<uint8_t>(bytes_[at_ / 8] | ((value >> i) & 1) << (at_ % 8));
    }
    const uint8_t* Bytes() const { return bytes_; }

private:
    uint8_t bytes_[16] = {};
    int at_ = 0;
};

// A BC7 endpoint in mode 6: seven bits a channel and one p-bit below them all, chosen for the
// smaller error.
struct Bc7Endpoint {
    uint32_t channels[4];
    uint32_t p;
    uint32_t Value(int channel) const { return channels[channel] << 1 | p; }
};

// Tries both p-bits and keeps the one whose (channel << 1 | p) errs least, summed over channels,
// with p = 0 on a tie. For 200, p = 0 gives exactly 200. For 255, p = 0 can only reach 254, so p =
// 1 wins.
Bc7Endpoint QuantiseEndpoint(const uint32_t (&rgba)[4]) {
    Bc7Endpoint best{};
    int bestError = -1;
    for (uint32_t p = 0; p < 2; ++p) {
        Bc7Endpoint e{{}, p};
        int error = 0;
        for (int c = 0; c < 4; ++c) {
            // Raising the value to p keeps wanted - p from wrapping below zero.
            const uint32_t wanted = rgba[c] < p ? p : rgba[c];
            e.channels[c] = std::min<uint32_t>(127, (wanted - p + 1) / 2);
            error += std::abs(static_cast<int>(e.Value(c)) - static_cast<int>(rgba[c]));
        }
        if (bestError < 0 || error < bestError) {
            best = e;
            bestError = error;
        }
    }
    return best;
}

// One block in mode 6 (one subset, RGBA endpoints, 4-bit indices): the block's lowest and
// highest value of each channel as endpoints, each texel the nearest of the 16 colours between.
void EncodeBc7Block(const uint32_t (&block)[16], uint8_t* out) {
    // Mode 6's interpolation weights out of 64; they are symmetric, kWeights[w] + kWeights[15 - w]
    // = 64.
    static constexpr uint32_t kWeights[16] = {0,  4,  9,  13, 17, 21, 26, 30,
                                              34, 38, 43, 47, 51, 55, 60, 64};
    uint32_t low[4] = {255, 255, 255, 255}, high[4] = {0, 0, 0, 0};
    // Channels 0..2 are red, green and blue; 3 is alpha.
    auto channel = [](uint32_t argb, int c) { return (argb >> (c == 3 ? 24 : 16 - 8 * c)) & 0xFF; };
    for (uint32_t texel : block)
        for (int c = 0; c < 4; ++c) {
            low[c] = std::min(low[c], channel(texel, c));
            high[c] = std::max(high[c], channel(texel, c));
        }
    // Per-channel minimum and maximum, so an end need not be any texel's colour.
    Bc7Endpoint ends[2] = {QuantiseEndpoint(low), QuantiseEndpoint(high)};
    uint32_t indices[16];
    for (int i = 0; i < 16; ++i) {
        int bestError = -1;
        // Squared error over all four channels; the first lowest weight wins.
        for (uint32_t w = 0; w < 16; ++w) {
            int error = 0;
            for (int c = 0; c < 4; ++c) {
                const uint32_t value =
                    ((64 - kWeights[w]) * ends[0].Value(c) + kWeights[w] * ends[1].Value(c) + 32) >>
                    6;
                const int d = static_cast<int>(value) - static_cast<int>(channel(block[i], c));
                error += d * d;
            }
            if (bestError < 0 || error < bestError) {
                indices[i] = w;
                bestError = error;
            }
        }
    }
    // The first texel's index is stored without its top bit, which must then be 0.
    if (indices[0] >= 8) {
        // Thanks to the symmetric weights, swapping the ends and mirroring every index leaves each
        // decoded colour unchanged.
        std::swap(ends[0], ends[1]);
        for (uint32_t& index : indices)
            index = 15 - index;
    }
    CBitWriter bits;
    // Written lowest first, this is six zero bits then a one, the unary mark of mode 6.
    bits.Put(1u << 6, 7); // mode 6
    // Channel by channel, each channel's two ends together: red of both, then green, and so on.
    for (int c = 0; c < 4; ++c)
        for (const Bc7Endpoint& e : ends)
            bits.Put(e.channels[c], 7);
    bits.Put(ends[0].p, 1);
    bits.Put(ends[1].p, 1);
    for (int i = 0; i < 16; ++i)
        bits.Put(indices[i], i == 0 ? 3 : 4);
    std::memcpy(out, bits.Bytes(), 16);
}

} // namespace

TagId AddBitmap(CMapWriter& map, const std::string& path, const std::vector<BitmapDesc>& bitmaps,
                BitmapStorage storage) {
    // AddTag runs first for both paths, so the id exists even when the tag becomes an external
    // resource.
    const TagId id = map.AddTag("bitm", "", "", path);
    if (storage == BitmapStorage::External && map.IsCustomEdition()) {
        AddExternal(map, id, path, bitmaps);
        return id;
    }
    CBlob& meta = map.Meta(id);
    meta.AppendZeros(108);
    const uint32_t records = meta.AppendZeros(48 * bitmaps.size());
    meta.Put<int32_t>(96, static_cast<int32_t>(bitmaps.size()));
    // Unlike AddExternal, the records' position is stored as an address within the tag's meta.
    meta.PutAddress(100, meta, records);
    for (size_t i = 0; i < bitmaps.size(); ++i)
        PutRecord(map, meta, records + 48 * static_cast<uint32_t>(i), bitmaps[i]);
    return id;
}

// One entry per texel; formats 1, 2 and 17 keep only green, 3 packs green high and alpha low, 8
// keeps one alpha bit (set from 128 up), and any unlisted format writes the four bytes blue,
// green, red, alpha.
std::vector<uint8_t> EncodeUncompressed(const std::vector<uint32_t>& argb, int format) {
    std::vector<uint8_t> bytes;
    auto push16 = [&bytes](uint32_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (uint32_t c : argb) {
        const uint32_t a = c >> 24, r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
        switch (format) {
        case 0:
            bytes.push_back(static_cast<uint8_t>(a));
            break;
        case 1:
        case 2:
        case 17:
            bytes.push_back(static_cast<uint8_t>(g));
            break;
        case 3:
            push16(g << 8 | a);
            break;
        case 6:
            push16(To565(c));
            break;
        case 8:
            push16((a >= 128 ? 0x8000u : 0) | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
            break;
        case 9:
            push16((a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | (b >> 4));
            break;
        default:
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(c >> shift));
        }
    }
    return bytes;
}

// Interleaves x and y index bits from the lowest, and once one side's bits run out the other's
// continue. For 4 by 2, the index is x0 | y0 << 1 | x1 << 2, so (3, 1) lands at 7. With
// power-of-two sides each texel gets a distinct index below width * height.
std::vector<uint8_t> Swizzle(const std::vector<uint8_t>& linear, int width, int height,
                             int bytesPerPixel) {
    // Index bits alternate x, y from the lowest while both sides still need bits.
    std::vector<uint8_t> swizzled(linear.size());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t index = 0, bit = 1;
            for (int i = 1, xs = x, ys = y; i < width || i < height; i <<= 1) {
                if (i < width) {
                    index |= (xs & 1) ? bit : 0;
                    xs >>= 1;
                    bit <<= 1;
                }
                if (i < height) {
                    index |= (ys & 1) ? bit : 0;
                    ys >>= 1;
                    bit <<= 1;
                }
            }
            std::memcpy(swizzled.data() + index * static_cast<uint32_t>(bytesPerPixel),
                        linear.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) +
                                         static_cast<size_t>(x)) *
                                            static_cast<size_t>(bytesPerPixel),
                        static_cast<size_t>(bytesPerPixel));
        }
    return swizzled;
}

// Walks 4x4 blocks row by row. Format 14 writes 8 bytes per block; formats 15 and 16 put alpha in
// the first 8 bytes and colour in the last 8; format 18 writes one mode-6 BC7 block.
std::vector<uint8_t> EncodeDxt(const std::vector<uint32_t>& argb, int width, int height,
                               int format) {
    std::vector<uint8_t> bytes;
    for (int by = 0; by < height; by += 4)
        for (int bx = 0; bx < width; bx += 4) {
            uint32_t block[16];
            for (int i = 0; i < 16; ++i) {
                // Clamping repeats the last column and row when a side is not a multiple of 4.
                const int x = std::min(bx + i % 4, width - 1), y = std::min(by + i / 4, height - 1);
                block[i] = argb[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                static_cast<size_t>(x)];
            }
            uint8_t encoded[16] = {};
            if (format == 18) {
                EncodeBc7Block(block, encoded);
                bytes.insert(bytes.end(), encoded, encoded + 16);
                continue;
            }
            if (format == 15) {
                uint64_t alpha = 0;
                // The top four bits of each texel's alpha, four bits per texel.
                for (int i = 0; i < 16; ++i)
                    alpha |= static_cast<uint64_t>(block[i] >> 28) << (4 * i);
                std::memcpy(encoded, &alpha, 8);
            } else if (format == 16) {
                encoded[0] = 255;
                encoded[1] = 0;
                uint64_t indices = 0;
                for (int i = 0; i < 16; ++i) {
                    // Entry 0 is 255, entry 1 is 0, entries 2..7 step down from 219 to 36.
                    const uint32_t a = block[i] >> 24;
                    // Rounds to the nearest step of about 36: alpha 200 gives step 2 and index 3
                    // (182), alpha 255 gives index 0, and alpha 10 gives step 7, hence index 1
                    // (0).
                    const uint32_t step = (255 - a + 18) / 36;
                    const uint64_t index = step == 0 ? 0 : step >= 7 ? 1 : step + 1;
                    indices |= index << (3 * i);
                }
                std::memcpy(encoded + 2, &indices, 6);
            }
            // Formats 15 and 16 take the colour block in bytes 8..15, after the alpha.
            EncodeColourBlock(block, format == 14 ? encoded : encoded + 8);
            bytes.insert(bytes.end(), encoded, encoded + (format == 14 ? 8 : 16));
        }
    return bytes;
}

} // namespace vexlan::mapwriter
