#pragma once

#include <cstdint>
#include <string>

#include "format/MapReader.h"

namespace vexlan {

// True when each of the four bytes is a lowercase letter or a backslash, as tag paths begin.
bool IsPathText(const uint8_t bytes[4]);

// The tag path stored at `pointer` (a memory address; pass magic 0 for a file offset), or the
// empty string for anything that does not look like a tag path.
std::string ReadTagPath(const CMapReader& reader, uint32_t pointer, uint32_t magic);

// The text of a fixed 128-byte name block up to its first zero byte (all of it without one).
std::string TextUpToZero(const uint8_t* bytes, size_t length);

} // namespace vexlan
