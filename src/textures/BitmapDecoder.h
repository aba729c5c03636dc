#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "format/MapTypes.h"

namespace vexlan {

inline constexpr uint32_t kBitmapRecordSize = 48;

// The fields of a bitmap data record that decoding and uploading use.
struct BitmapDataRecord {
    int16_t width = 0;
    int16_t height = 0;
    int16_t type = 0;
    int16_t format = 0;
    int16_t flags = 0;
    int32_t pixelOffset = 0;
    int32_t pixelSize = 0;
    static BitmapDataRecord FromBytes(const uint8_t* record);
    // Width and height as decoded and uploaded: 0 counts as 1.
    int DecodedWidth() const { return width == 0 ? 1 : width; }
    int DecodedHeight() const { return height == 0 ? 1 : height; }
};

namespace bitmapformat {
inline constexpr int kA8 = 0, kY8 = 1, kAY8 = 2, kA8Y8 = 3, kR5G6B5 = 6, kA1R5G5B5 = 8,
                     kA4R4G4B4 = 9;
inline constexpr int kX8R8G8B8 = 10, kA8R8G8B8 = 11, kDxt1 = 14, kDxt3 = 15, kDxt5 = 16, kP8 = 17;
inline constexpr int kBc7 = 18; // re-release maps
} // namespace bitmapformat

// Bytes of one 4 x 4 block of a block-compressed format (DXT1 8, DXT3, DXT5 and BC7 16); 0 for
// every other format.
size_t BlockBytes(int format);

// What a decoder writes for pixels that the data does not hold: opaque magenta, so that a
// cut-short bitmap shows plainly instead of as stale memory.
inline constexpr uint32_t kMissingPixel = 0xFFFF00FF;

uint32_t PackArgb(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
uint32_t ExpandRgb565(uint16_t value);

// Decodes level 0 of bitmap pixel data into 32-bit ARGB words (bytes B, G, R, A in memory).
class CBitmapDecoder {
public:
    explicit CBitmapDecoder(std::ostream& errors) : errors_(errors) {}

    // `out` holds DecodedWidth() x DecodedHeight() words; `pixels` holds `size` bytes, and
    // nothing is read past them. Records of a type other than 0 leave `out` untouched. PC maps
    // store every uncompressed image in linear order; Xbox maps only those flagged so.
    void DecodeBitmap(const BitmapDataRecord& record, MapLayout layout, const uint8_t* pixels,
                      size_t size, uint32_t* out) const;
    void DecodeImage(const uint8_t* pixels, size_t size, int width, int height, int format,
                     int flags, MapLayout layout, uint32_t* out) const;
    // Bytes of one level of the image; 0, and a line on the error stream, for unknown codes.
    size_t GetImageSize(int format, int width, int height) const;
    std::ostream& Errors() const { return errors_; }

private:
    std::ostream& errors_;
};

} // namespace vexlan
