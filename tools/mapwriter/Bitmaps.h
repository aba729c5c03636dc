#pragma once

// Bitmap tags with pixel data: in the map itself for Xbox maps, in bitmaps.map for PC maps, either
// for Custom Edition and re-release maps.

#include <cstdint>
#include <string>
#include <vector>

#include "mapwriter/MapWriter.h"

namespace vexlan::mapwriter {

struct BitmapDesc {
    int16_t width = 0;
    int16_t height = 0;
    int16_t type = 0;
    int16_t format = 0;
    int16_t flags = 0;
    std::vector<uint8_t> pixels; // stored bytes, as the format and order want them
};

// Where a Custom Edition map keeps a bitm tag: in the map, or as an external tag whose data is a
// resource of bitmaps.map. Maps of other versions keep every tag internal.
enum class BitmapStorage { Internal, External };

// A bitm tag with one record per bitmap. In a Custom Edition map, a record of an internal tag has
// its pixels in bitmaps.map when its flags carry 0x100, else in the map; an external tag's records
// all carry 0x100.
TagId AddBitmap(CMapWriter& map, const std::string& path, const std::vector<BitmapDesc>& bitmaps,
                BitmapStorage storage = BitmapStorage::Internal);

// Encodes ARGB pixels (row-major, 0xAARRGGBB) in an uncompressed format, linear order.
std::vector<uint8_t> EncodeUncompressed(const std::vector<uint32_t>& argb, int format);
// Reorders elements of `bytesPerPixel` from row-major into the Xbox Morton order.
std::vector<uint8_t> Swizzle(const std::vector<uint8_t>& linear, int width, int height,
                             int bytesPerPixel);
// A simple DXT1 (format 14), DXT3 (15), DXT5 (16) or BC7 (18, in mode 6) encoder: per block the
// extreme colours and the nearest of the palette's entries; good enough for readable generated
// textures.
std::vector<uint8_t> EncodeDxt(const std::vector<uint32_t>& argb, int width, int height,
                               int format);

} // namespace vexlan::mapwriter
