#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Outcome.h"

namespace vexlan {

// The version a map header states: the int32 at 0x004; the PC trial's reordered header keeps its
// version (6) at 0x588 instead.
int32_t HeaderVersion(const uint8_t* header, size_t length);

// Whether this program reads a map with this header; a version it does not read fails with the
// line and the message that say so. It needs the header bytes only, so an open can ask it before
// it resets anything.
Outcome CheckMapVersion(const uint8_t* header, size_t length);

} // namespace vexlan
