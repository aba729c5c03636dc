/*
 * Builds the readable descriptions and export file names of bitmap records. The format, type and
 * flag texts feed BitmapFactsLine, which also states whether the pixels are swizzled, by the same
 * rule the decoder follows and using BlockBytes to spot block formats.
 */
#include "textures/BitmapFacts.h"

#include "common/Format.h"

namespace vexlan {

namespace {

constexpr int kSwizzledFlag = 0x08;
constexpr int kLinearFlag = 0x10;

struct FlagName {
    int bit;
    const char* name;
};
// Flag names are appended in this table's order, so flags 0x18 read as swizzled before linear.
constexpr FlagName kFlagNames[] = {
    {0x01, "power-of-two"}, {0x02, "compressed"}, {0x04, "palettized"}, {0x08, "swizzled"},
    {0x10, "linear"},       {0x20, "v16u16"},     {0x100, "external"},
};

bool IsBlockFormat(int format) {
    return BlockBytes(format) != 0;
}

} // namespace

std::string BitmapFormatName(int format) {
    namespace bf = bitmapformat;
    switch (format) {
    case bf::kA8:
        return "A8";
    case bf::kY8:
        return "Y8";
    case bf::kAY8:
        return "AY8";
    case bf::kA8Y8:
        return "A8Y8";
    case bf::kR5G6B5:
        return "R5G6B5";
    case bf::kA1R5G5B5:
        return "A1R5G5B5";
    case bf::kA4R4G4B4:
        return "A4R4G4B4";
    case bf::kX8R8G8B8:
        return "X8R8G8B8";
    case bf::kA8R8G8B8:
        return "A8R8G8B8";
    case bf::kDxt1:
        return "DXT1";
    case bf::kDxt3:
        return "DXT3";
    case bf::kDxt5:
        return "DXT5";
    case bf::kP8:
        return "P8";
    case bf::kBc7:
        return "BC7";
    default:
        return Format("unknown (%d)", format);
    }
}

std::string BitmapTypeName(int type) {
    switch (type) {
    case 0:
        return "2D texture";
    case 1:
        return "3D texture";
    case 2:
        return "cube map";
    case 3:
        return "white";
    default:
        return Format("unknown (%d)", type);
    }
}

std::string BitmapFlagsText(int flags) {
    // Only the low 16 bits are shown in hexadecimal, but each name is tested against the whole
    // value.
    std::string text = Format("0x%04X", static_cast<unsigned>(flags) & 0xFFFF);
    for (const FlagName& flag : kFlagNames) {
        if ((flags & flag.bit) != 0)
            text += std::string(" ") + flag.name;
    }
    return text;
}

bool IsSwizzled(const BitmapDataRecord& record, MapLayout layout) {
    // Matches the decoder's choice: Morton order applies only on Xbox, only without the linear
    // flag, and never to block formats, which DecodeImage always reads as blocks.
    return layout == MapLayout::Xbox && (record.flags & kLinearFlag) == 0 &&
           !IsBlockFormat(record.format);
}

std::string BitmapFactsLine(const BitmapDataRecord& record, MapLayout layout,
                            const std::string& source) {
    return Format("%d x %d, ", record.width, record.height) + BitmapFormatName(record.format) +
           ", " + BitmapTypeName(record.type) + ", flags " + BitmapFlagsText(record.flags) + ", " +
           (IsSwizzled(record, layout) ? "swizzled" : "not swizzled") + ", pixels from " + source +
           Format(" at 0x%08X (%d bytes)", static_cast<uint32_t>(record.pixelOffset),
                  record.pixelSize);
}

std::string BitmapExportName(const std::string& tagPath, TagId id, size_t record,
                             size_t recordCount) {
    std::string name, part;
    // Closes the part gathered so far; empty parts from doubled or leading separators are dropped
    // along with "." and "..", so a\..\\b becomes a/b.
    auto endPart = [&] {
        if (!part.empty() && part != "." && part != "..")
            name += (name.empty() ? "" : "/") + part;
        part.clear();
    };
    for (char c : tagPath) {
        if (c == '\\' || c == '/')
            endPart();
        else if (c != '\0')
            part += c;
    }
    endPart();
    if (name.empty())
        name = Format("tag_%08X", id);
    // The record number is added only when the tag has more than one record, e.g. record 2 of 3
    // gives name_2.png.
    if (recordCount > 1)
        name += Format("_%zu", record);
    return name + ".png";
}

} // namespace vexlan
