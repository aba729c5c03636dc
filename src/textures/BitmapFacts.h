#pragma once

#include <string>

#include "format/MapTypes.h"
#include "textures/BitmapDecoder.h"

namespace vexlan {

// The name of a bitmap record's pixel format ("DXT1", "A8R8G8B8"); "unknown (N)" for others.
std::string BitmapFormatName(int format);
// The name of a bitmap record's type ("2D texture", "cube map"); "unknown (N)" for others.
std::string BitmapTypeName(int type);
// The record's flags as hexadecimal and the names of the known bits: "0x0018 swizzled linear".
std::string BitmapFlagsText(int flags);
// Whether the decoder reads the record's pixels in Morton order: uncompressed Xbox pixels that
// are not flagged linear.
bool IsSwizzled(const BitmapDataRecord& record, MapLayout layout);
// One line of facts about a record for people: size, format, type, flags, swizzled or not, and
// `source`, where its pixels come from.
std::string BitmapFactsLine(const BitmapDataRecord& record, MapLayout layout,
                            const std::string& source);

// The relative file a bitmap record is exported to, named after its tag path: each part of the
// path between backslashes (or slashes) is a folder, "_K" follows the name when the tag has
// several records, and ".png" ends it. Parts that would lead out of the export folder ("..",
// ".", empty) are left out; a path with nothing left is named after the tag id.
std::string BitmapExportName(const std::string& tagPath, TagId id, size_t record,
                             size_t recordCount);

} // namespace vexlan
