#pragma once

#include <cstdint>
#include <vector>

#include "format/MapKind.h"
#include "platform/SeekableFile.h"

namespace vexlan {

// The re-release's chunked form (see ChunkTable): the whole map, header included, cut into
// chunks of 0x20000 bytes, each its own zlib stream. Chunks stand alone, so they are inflated and
// deflated on every core.

// How inflating the chunks ended.
enum class ChunkResult { Ok, Corrupt, NoMemory, WriteFailed };

// Inflates every chunk of `table` (read from `source`, the mapped compressed file) into `out` from
// offset 0, each to exactly the size its table entry gives.
ChunkResult InflateChunks(const uint8_t* source, const ChunkTable& table, CSeekableFile& out);

// The chunked form of `length` bytes of map: the chunk table and the chunks, as the file holds
// them; empty when memory ran out.
std::vector<uint8_t> DeflateChunks(const uint8_t* map, uint64_t length, int level);

} // namespace vexlan
