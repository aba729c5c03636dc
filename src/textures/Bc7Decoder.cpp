/*
 * Decodes one BC7 block into sixteen 32-bit texels. The mode, named by the lowest set bit of the
 * first byte, selects a Mode row that drives a single lowest-bit-first pass through the block:
 * partition, rotation and selection, then endpoints, p-bits and index sets. Endpoints are widened
 * to 8 bits, and each texel interpolates between its subset's two endpoints using the weight table
 * for its index width.
 */
#include "textures/Bc7Decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vexlan {

namespace {

// How one mode lays out a block; each count is a bit width read from the block, except subsets,
// which is the number of endpoint pairs.
struct Mode {
    int subsets;
    int partitionBits;
    int rotationBits;
    int selectionBits; // mode 4: which index set the colour takes
    int colourBits;
    int alphaBits;     // 0: the alpha is 255
    int endpointPBits; // one p-bit per endpoint
    int sharedPBits;   // one p-bit per subset
    int indexBits;
    int secondIndexBits; // modes 4 and 5: a second index set
};

// Indexed by the mode number, with the fields in the order of Mode.
constexpr Mode kModes[8] = {
    {3, 4, 0, 0, 4, 0, 1, 0, 3, 0}, {2, 6, 0, 0, 6, 0, 0, 1, 3, 0}, {3, 6, 0, 0, 5, 0, 0, 0, 2, 0},
    {2, 6, 0, 0, 7, 0, 1, 0, 2, 0}, {1, 0, 2, 1, 5, 6, 0, 0, 2, 3}, {1, 0, 2, 0, 7, 8, 0, 0, 2, 2},
    {1, 0, 0, 0, 7, 7, 1, 0, 4, 0}, {2, 6, 0, 0, 5, 5, 1, 0, 2, 0},
};

// Which subset each texel belongs to, per partition shape.
constexpr const char* kTwoSubsets[64] = {
    "0011001100110011", "0001000100010001", "0111011101110111", "0001001100110111",
    "0000000100010011", "0011011101111111", "0001001101111111", "0000000100110111",
    "0000000000010011", "0011011111111111", "0000000101111111", "0000000000010111",
    "0001011111111111", "0000000011111111", "0000111111111111", "0000000000001111",
    "0000100011101111", "0111000100000000", "0000000010001110", "0111001100010000",
    "0011000100000000", "0000100011001110", "0000000010001100", "0111001100110001",
    "0011000100010000", "0000100010001100", "0110011001100110", "0011011001101100",
    "0001011111101000", "0000111111110000", "0111000110001110", "0011100110011100",
    "0101010101010101", "0000111100001111", "0101101001011010", "0011001111001100",
    "0011110000111100", "0101010110101010", "0110100101101001", "0101101010100101",
    "0111001111001110", "0001001111001000", "0011001001001100", "0011101111011100",
    "0110100110010110", "0011110011000011", "0110011010011001", "0000011001100000",
    "0100111001000000", "0010011100100000", "0000001001110010", "0000010011100100",
    "0110110010010011", "0011011011001001", "0110001110011100", "0011100111000110",
    "0110110011001001", "0110001100111001", "0111111010000001", "0001100011100111",
    "0000111100110011", "0011001111110000", "0010001011101110", "0100010001110111",
};

constexpr const char* kThreeSubsets[64] = {
    "0011001102212222", "0001001122112221", "0000200122112211", "0222002200110111",
    "0000000011221122", "0011001100220022", "0022002211111111", "0011001122112211",
    "0000000011112222", "0000111111112222", "0000111122222222", "0012001200120012",
    "0112011201120112", "0122012201220122", "0011011211221222", "0011200122002220",
    "0001001101121122", "0111001120012200", "0000112211221122", "0022002200221111",
    "0111011102220222", "0001000122212221", "0000001101220122", "0000110022102210",
    "0122012200110000", "0012001211222222", "0110122112210110", "0000011012211221",
    "0022110211020022", "0110011020022222", "0011012201220011", "0000200022112221",
    "0000000211221222", "0222002200120011", "0011001200220222", "0120012001200120",
    "0000111122220000", "0120120120120120", "0120201212010120", "0011220011220011",
    "0011112222000011", "0101010122222222", "0000000021212121", "0022112200221122",
    "0022001100220011", "0220122102201221", "0101222222220101", "0000212121212121",
    "0101010101012222", "0222011102220111", "0002111200021112", "0000211221122112",
    "0222011101110222", "0002111211120002", "0110011001102222", "0000000021122112",
    "0110011022222222", "0022001100110022", "0022112211220022", "0000000000002112",
    "0002000100020001", "0222122202221222", "0101222222222222", "0111201122012220",
};

// The second texel of a subset that is stored with one index bit less (its first is texel 0).
constexpr uint8_t kTwoSubsetAnchors[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, //
    15, 2,  8,  2,  2,  8,  8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  //
    15, 15, 6,  8,  2,  8,  15, 15, 2,  8,  2,  2,  2,  15, 15, 6,  //
    6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2,  15,
};
constexpr uint8_t kThreeSubsetAnchors[2][64] = {
    {
        3, 3,  15, 15, 8, 3,  15, 15, 8,  8,  6,  6,  6,  5,  3,  3,  //
        3, 3,  8,  15, 3, 3,  6,  10, 5,  8,  8,  6,  8,  5,  15, 15, //
        8, 15, 3,  5,  6, 10, 8,  15, 15, 3,  15, 5,  15, 15, 15, 15, //
        3, 15, 5,  5,  5, 8,  5,  10, 5,  10, 8,  13, 15, 12, 3,  3,
    },
    {
        15, 8, 8,  3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8, //
        15, 8, 15, 3,  15, 8,  15, 8,  3,  15, 6,  10, 15, 15, 10, 8, //
        15, 3, 15, 10, 10, 8,  9,  10, 6,  15, 8,  15, 3,  6,  6,  8, //
        15, 3, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
    },
};

constexpr uint8_t kWeights2[4] = {0, 21, 43, 64};
constexpr uint8_t kWeights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
constexpr uint8_t kWeights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// Index widths other than 2 or 3 get the 16-entry table; the modes' index widths are only 2, 3 or
// 4.
const uint8_t* WeightsFor(int bits) {
    return bits == 2 ? kWeights2 : bits == 3 ? kWeights3 : kWeights4;
}

// The block's bits, lowest first.
class CBitReader {
public:
    explicit CBitReader(const uint8_t* block) { std::memcpy(bytes_, block, kBc7BlockBytes); }
    // Appends bits from the current position upward, so the first bit read becomes bit 0 of the
    // result; calls must follow the block's field order exactly, since nothing else tracks
    // position.
    uint32_t Read(int count) {
        uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++at_)
            value |= static_cast<uint32_t>((bytes_[at_ / 8] >> (at_ % 8)) & 1) << i;
        return value;
    }

private:
    uint8_t bytes_[kBc7BlockBytes];
    int at_ = 0;
};

int SubsetOf(const Mode& mode, uint32_t partition, int texel) {
    // Partition rows are text digits, so subtracting '0' gives subset 0, 1 or 2; one-subset modes
    // always give 0.
    if (mode.subsets == 2)
        return kTwoSubsets[partition][texel] - '0';
    if (mode.subsets == 3)
        return kThreeSubsets[partition][texel] - '0';
    return 0;
}

bool IsAnchor(const Mode& mode, uint32_t partition, int texel) {
    // Texel 0 anchors subset 0 in every mode; the other subsets take their anchor from the tables
    // by partition.
    if (texel == 0)
        return true;
    if (mode.subsets == 2)
        return texel == kTwoSubsetAnchors[partition];
    if (mode.subsets == 3)
        return texel == kThreeSubsetAnchors[0][partition] ||
               texel == kThreeSubsetAnchors[1][partition];
    return false;
}

// A stored endpoint value of `bits` bits widened to 8, its top bits repeated below.
uint32_t Widen(uint32_t value, int bits) {
    // Example: the 5-bit value 22 becomes (22 << 3) | (22 >> 2) = 176 | 5 = 181. Here bits is 5 to
    // 8, and at 8 the value comes back unchanged.
    return (value << (8 - bits)) | (value >> (2 * bits - 8));
}

uint32_t Interpolate(uint32_t from, uint32_t to, uint32_t weight) {
    // Weight 0 gives from, 64 gives to, and the +32 rounds. Example: from 0, to 255 and weight 21
    // give (5355 + 32) >> 6 = 84.
    return ((64 - weight) * from + weight * to + 32) >> 6;
}

} // namespace

void DecodeBc7Block(const uint8_t* block, uint32_t* texels) {
    // A first byte of zero has no mode bit, so such a block decodes to sixteen zero texels.
    if (block[0] == 0) {
        std::fill(texels, texels + 16, 0u);
        return;
    }
    // The mode number is the count of zero bits below the first set bit: mode 0 has bit 0 set, and
    // mode 1 has bit 0 clear and bit 1 set.
    const int modeNumber = __builtin_ctz(block[0]);
    const Mode& mode = kModes[modeNumber];
    CBitReader bits(block);
    // Skips the mode prefix: modeNumber zero bits followed by the set bit.
    bits.Read(modeNumber + 1);
    const uint32_t partition = bits.Read(mode.partitionBits);
    const uint32_t rotation = bits.Read(mode.rotationBits);
    const uint32_t selection = bits.Read(mode.selectionBits);

    // Endpoints: every red, then every green, blue and alpha; then the p-bits.
    const int endpoints = 2 * mode.subsets;
    // Six endpoints cover three subsets; alpha stays 0 until it is filled or set to 255 below.
    uint32_t colours[6][4] = {};
    for (int channel = 0; channel < 3; ++channel)
        for (int e = 0; e < endpoints; ++e)
            colours[e][channel] = bits.Read(mode.colourBits);
    for (int e = 0; e < endpoints && mode.alphaBits > 0; ++e)
        colours[e][3] = bits.Read(mode.alphaBits);
    int colourBits = mode.colourBits;
    int alphaBits = mode.alphaBits;
    if (mode.endpointPBits > 0 || mode.sharedPBits > 0) {
        uint32_t p[6] = {};
        // With shared p-bits, an odd endpoint reuses the bit read for the even one before it, so
        // each pair gets one bit.
        for (int e = 0; e < endpoints; ++e)
            p[e] = mode.endpointPBits > 0 ? bits.Read(1) : (e % 2 == 0 ? bits.Read(1) : p[e - 1]);
        // The p-bit becomes the new lowest bit of every channel, alpha included, which is why the
        // widths grow by one; an alpha with no stored bits is overwritten with 255 next.
        for (int e = 0; e < endpoints; ++e)
            for (int channel = 0; channel < 4; ++channel)
                colours[e][channel] = colours[e][channel] << 1 | p[e];
        ++colourBits;
        alphaBits = alphaBits > 0 ? alphaBits + 1 : 0;
    }
    for (int e = 0; e < endpoints; ++e) {
        for (int channel = 0; channel < 3; ++channel)
            colours[e][channel] = Widen(colours[e][channel], colourBits);
        colours[e][3] = alphaBits > 0 ? Widen(colours[e][3], alphaBits) : 255;
    }

    uint32_t indices[16];
    uint32_t secondIndices[16] = {};
    // Anchor texels store one index bit fewer; their missing top bit is zero, so the value read
    // needs no change.
    for (int texel = 0; texel < 16; ++texel)
        indices[texel] = bits.Read(mode.indexBits - (IsAnchor(mode, partition, texel) ? 1 : 0));
    // The second set covers one subset, so only texel 0 drops a bit.
    for (int texel = 0; texel < 16 && mode.secondIndexBits > 0; ++texel)
        secondIndices[texel] = bits.Read(mode.secondIndexBits - (texel == 0 ? 1 : 0));

    const uint8_t* colourWeights = WeightsFor(mode.indexBits);
    const uint8_t* alphaWeights = colourWeights;
    const uint32_t* colourIndices = indices;
    const uint32_t* alphaIndices = indices;
    // Modes with two index sets give the first set to colour and the second to alpha, unless the
    // selection bit swaps them along with their weight tables.
    if (mode.secondIndexBits > 0) {
        alphaWeights = WeightsFor(mode.secondIndexBits);
        alphaIndices = secondIndices;
        if (selection == 1) {
            std::swap(colourWeights, alphaWeights);
            std::swap(colourIndices, alphaIndices);
        }
    }
    for (int texel = 0; texel < 16; ++texel) {
        const int subset = SubsetOf(mode, partition, texel);
        // Subset s uses endpoints 2s and 2s+1, in the order they were read.
        const uint32_t* from = colours[2 * subset];
        const uint32_t* to = colours[2 * subset + 1];
        uint32_t rgba[4];
        for (int channel = 0; channel < 3; ++channel)
            rgba[channel] =
                Interpolate(from[channel], to[channel], colourWeights[colourIndices[texel]]);
        rgba[3] = Interpolate(from[3], to[3], alphaWeights[alphaIndices[texel]]);
        // Rotation 1, 2 or 3 swaps alpha with red, green or blue.
        if (rotation > 0) // the alpha and the rotated channel trade places
            std::swap(rgba[3], rgba[rotation - 1]);
        // Packed as alpha, red, green and blue, from the top byte down.
        texels[texel] = rgba[3] << 24 | rgba[0] << 16 | rgba[1] << 8 | rgba[2];
    }
}

} // namespace vexlan
