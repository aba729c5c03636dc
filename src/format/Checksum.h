#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Outcome.h"

namespace vexlan {

class CMapReader;
class CMapFile;

// The map header's checksum (+0x64): a CRC-32 with the reflected polynomial 0xEDB88320 and the
// initial value 0xFFFFFFFF, but without the final inversion, chained over the map's structure
// BSPs, its model data and its tag data. Custom Edition compares it when a client joins a server.
inline constexpr uint32_t kChecksumStart = 0xFFFFFFFF;

// Continues the checksum `crc` over `length` bytes.
uint32_t ChecksumBytes(uint32_t crc, const uint8_t* bytes, size_t length);

// A part of the file that the checksum covers, in the order it is hashed.
struct ChecksumRange {
    uint64_t offset = 0;
    uint64_t size = 0;
    std::string what; // for people: "structure BSP 0", "model data", "tag data"
};

// The ranges of a map's checksum as formats of its version lay them out: each structure BSP of the
// scenario's list (a re-release map's vertex block just before its BSP), the model data, the tag
// data. Fails, saying which, when a range does not lie inside the file or the map carries no
// checksum (Xbox maps).
Result<std::vector<ChecksumRange>> ChecksumRanges(const CMapFile& map);

// The checksum of those ranges as the game computes it.
Result<uint32_t> ComputeChecksum(const CMapFile& map);

// The value for the tag data header's +0x08 (a hashed field map builders use for this) that makes
// the checksum `wanted`: the CRC is linear, so the four bytes are solved for exactly.
Result<uint32_t> SteerChecksum(const CMapFile& map, uint32_t wanted);

// The 32-bit word (little-endian) that, put between two parts of a message, makes its checksum
// `wanted`: `before` is the checksum of the part before it, `afterFromZero` that of the
// `afterLength` bytes after it started from 0 (ChecksumBytes(0, ...)).
uint32_t SolveChecksumWord(uint32_t before, uint32_t afterFromZero, uint64_t afterLength,
                           uint32_t wanted);

// What a save makes of the header checksum: the true checksum of what was saved; or the value
// stored before the save (or a chosen one), made true by steering the tag data header's +0x08, so
// that the map still matches players who have the one it was.
struct ChecksumRule {
    enum class Mode { True, KeepStored, Forge };
    Mode mode = Mode::True;
    uint32_t forged = 0; // the value Forge makes true
};

// Writes the checksum `rule` asks for into `map` (and the steered word when it asks for one);
// maps that carry no checksum (Xbox) are left as they are. Fails, saying why, when a hashed part
// lies outside the file (kind Damaged: nothing was written) or a write fails (IoFailure).
Outcome SealChecksum(CMapFile& map, const ChecksumRule& rule);

// What `info` says of the tag space: the tag data with the largest structure BSP, and what the
// game loads them into.
struct TagSpaceUse {
    uint64_t used = 0;
    uint32_t tagData = 0;
    uint32_t largestBsp = 0;
    uint32_t limit = 0;
};
// Nothing for maps that never grow (Xbox).
std::optional<TagSpaceUse> TagSpaceOf(const CMapFile& map);
// "tag data 5.1 MB + largest BSP 1.2 MB of 23 MB", as Map Info shows it.
std::string TagSpaceText(const TagSpaceUse& use);
// The largest structure BSP size the scenario's list gives (0 when there is none), for the budget.
uint32_t LargestBspSize(const CMapFile& map);

} // namespace vexlan
