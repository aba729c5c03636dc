#include "export/TextureImage.h"

namespace vexlan {

namespace {

enum class AlphaKind { None, OneBit, Nibble, Full, Undecoded };

AlphaKind KindOf(int format) {
    using namespace bitmapformat;
    switch (format) {
    case kY8:
    case kR5G6B5:
    case kX8R8G8B8:
    case kP8:
        return AlphaKind::None;
    case kA1R5G5B5:
    case kDxt1:
        return AlphaKind::OneBit;
    case kDxt3:
        return AlphaKind::Nibble;
    case kA8:
    case kAY8:
    case kA8Y8:
    case kA4R4G4B4:
    case kA8R8G8B8:
    case kDxt5:
    case kBc7:
        return AlphaKind::Full;
    default:
        return AlphaKind::Undecoded;
    }
}

// The decoder writes DXT3's nibble n as n x 16, so that opaque reads 240; glTF wants 255.
uint8_t AlphaOf(uint32_t argb, AlphaKind kind) {
    const uint32_t alpha = argb >> 24;
    return static_cast<uint8_t>(kind == AlphaKind::Nibble ? alpha / 16 * 17 : alpha);
}

// Alpha that is only ever fully on or off cuts holes (a mask); anything between blends.
AlphaMode ModeOf(const DecodedBitmap& bitmap, AlphaKind kind) {
    if (kind == AlphaKind::None)
        return AlphaMode::Opaque;
    bool holes = false;
    for (uint32_t pixel : bitmap.pixels) {
        const uint8_t alpha = AlphaOf(pixel, kind);
        if (alpha != 0 && alpha != 255)
            return AlphaMode::Blend;
        holes = holes || alpha == 0;
    }
    return holes ? AlphaMode::Mask : AlphaMode::Opaque;
}

} // namespace

const char* AlphaModeName(AlphaMode mode) {
    switch (mode) {
    case AlphaMode::Mask:
        return "MASK";
    case AlphaMode::Blend:
        return "BLEND";
    case AlphaMode::Opaque:
        break;
    }
    return "OPAQUE";
}

TextureImage RgbaImage(int width, int height, const uint32_t* argb) {
    TextureImage image{width, height, 4, {}, AlphaMode::Blend};
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    image.pixels.reserve(count * 4);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word = argb[i];
        image.pixels.insert(image.pixels.end(),
                            {static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
                             static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 24)});
    }
    return image;
}

std::optional<TextureImage> ImageFromBitmap(const DecodedBitmap& bitmap,
                                            const BitmapDataRecord& record) {
    const AlphaKind kind = KindOf(record.format);
    if (record.type != 0 || kind == AlphaKind::Undecoded)
        return std::nullopt;
    TextureImage image;
    image.width = bitmap.width;
    image.height = bitmap.height;
    image.alpha = ModeOf(bitmap, kind);
    image.channels = image.alpha == AlphaMode::Opaque ? 3 : 4;
    image.pixels.reserve(bitmap.pixels.size() * static_cast<size_t>(image.channels));
    for (uint32_t pixel : bitmap.pixels) {
        image.pixels.push_back(static_cast<uint8_t>(pixel >> 16));
        image.pixels.push_back(static_cast<uint8_t>(pixel >> 8));
        image.pixels.push_back(static_cast<uint8_t>(pixel));
        if (image.channels == 4)
            image.pixels.push_back(AlphaOf(pixel, kind));
    }
    return image;
}

TextureImage WithoutAlpha(const TextureImage& image) {
    TextureImage opaque{image.width, image.height, 3, {}, AlphaMode::Opaque};
    if (image.channels != 4) {
        opaque.pixels = image.pixels;
        return opaque;
    }
    opaque.pixels.reserve(image.pixels.size() / 4 * 3);
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        opaque.pixels.insert(opaque.pixels.end(), image.pixels.begin() + static_cast<long>(i),
                             image.pixels.begin() + static_cast<long>(i + 3));
    return opaque;
}

} // namespace vexlan
