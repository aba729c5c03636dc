#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Status.h"

namespace vexlan {

// The version a map header states: the int32 at 0x004; the PC trial's reordered header keeps its
// version (6) at 0x588 instead.
int32_t HeaderVersion(const uint8_t* header, size_t length);

// Whether this program reads a map with this header, before anything of the map is read or any
// component is reset; a version it does not read fails with the line and the message that say so.
Status CheckMapVersion(const uint8_t* header, size_t length);

} // namespace vexlan
