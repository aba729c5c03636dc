#pragma once

#include <cstdint>
#include <string>

#include "common/Outcome.h"
#include "format/MapReader.h"

namespace vexlan {

// What a resource file holds (the 16-bit type at its start): bitmaps.map, sounds.map, loc.map.
enum class ResourceType : uint16_t { Bitmaps = 1, Sounds = 2, Localisation = 3 };

// Where one resource lies in its file.
struct ResourceSpan {
    uint64_t offset = 0;
    uint64_t size = 0;
    // True when `length` bytes at `at` from the resource's start lie inside it.
    bool Holds(uint64_t at, uint64_t length) const { return at <= size && length <= size - at; }
};

// Finds resource `index` of the resource file that `file` reads, for the tag `what` names (as
// "bitmap levels\a\b"). Fails with the one log line that says why when the file holds no
// resources of `type`, has no resource of that number, or the resource lies outside the file.
Outcome LocateResource(const CMapReader& file, ResourceType type, uint32_t index,
                       const std::string& what, ResourceSpan& out);

} // namespace vexlan
