#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "textures/TextureManager.h"

namespace vexlan {

// How a material uses its base colour's alpha, in glTF's terms.
enum class AlphaMode { Opaque, Mask, Blend };
const char* AlphaModeName(AlphaMode mode);

// A decoded bitmap as a glTF image holds it: rows of R, G, B (and A where the alpha carries
// something), top row first.
struct TextureImage {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> pixels;
    AlphaMode alpha = AlphaMode::Opaque;
};

// Decoder words (0xAARRGGBB), `width` x `height`, as rows of R, G, B, A: every channel kept.
TextureImage RgbaImage(int width, int height, const uint32_t* argb);

// The image of a decoded bitmap of `format`. Formats without alpha, and bitmaps whose alpha is
// opaque throughout, give RGB; alpha that is only ever 0 or 255 and cuts holes gives a mask; any
// other alpha blends.
// DXT3's 4-bit alpha is spread over the full range (nibble 15 is opaque). Nothing for a record
// the decoder does not decode.
std::optional<TextureImage> ImageFromBitmap(const DecodedBitmap& bitmap,
                                            const BitmapDataRecord& record);

// The same image without its alpha: rows of R, G, B, opaque.
TextureImage WithoutAlpha(const TextureImage& image);

} // namespace vexlan
