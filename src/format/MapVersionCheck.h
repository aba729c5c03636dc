#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Outcome.h"

namespace vexlan {

// The PC trial's version, which its reordered header keeps at 0x588.
inline constexpr int32_t kTrialMapVersion = 6;

// The version a map header states: the int32 at 0x004; the PC trial's reordered header keeps its
// version (6) at 0x588 instead.
int32_t HeaderVersion(const uint8_t* header, size_t length);

// Whether the header carries the literals every map header has: 'head' at 0x000 and 'foot' at
// 0x7FC (stored reversed, as "daeh" and "toof"). The PC trial's reordered header is told by its
// version instead (HeaderVersion), so that it is refused for its version, not taken for no map.
bool HasMapSignatures(const uint8_t* header, size_t length);

// Whether this program reads a map with this header; a version it does not read fails with the
// line and the message that say so. It needs the header bytes only, so an open can ask it before
// it resets anything.
Outcome CheckMapVersion(const uint8_t* header, size_t length);

} // namespace vexlan
