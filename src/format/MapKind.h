#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Outcome.h"

namespace vexlan {

// What a file is, told by its bytes rather than by its name.
enum class MapFileKind {
    Map,            // a map to read as it is (or of a version refused later, for its version)
    Compressed,     // the Xbox form: the map header, then the rest as one zlib stream
    Chunked,        // the re-release's form: a table of chunks, each a zlib stream
    ChunkedNotZlib, // a sound chunk table whose chunks are no zlib streams (console builds)
    CutShort,       // a sound map header, but the file ends before the map it describes
    NotAMap,
};

// Reads `length` bytes at `offset` into `buffer`; false when the file does not hold them all.
using ReadFileBytes = std::function<bool(uint64_t offset, void* buffer, size_t length)>;

// The re-release's chunk table: a u32 count at 0, then that many u32 file offsets, increasing;
// each chunk a u32 expanded size (at most 0x20000) and then its zlib stream.
struct ChunkTable {
    struct Chunk {
        uint64_t offset = 0;     // of the zlib stream
        uint64_t size = 0;       // of the zlib stream: up to the next chunk or the file's end
        uint32_t expanded = 0;   // bytes it inflates to
        uint64_t expandedAt = 0; // where those go in the expanded map
    };
    std::vector<Chunk> chunks;
    uint64_t expandedLength = 0;
};
inline constexpr uint32_t kLargestChunk = 0x20000;

// The chunk table of a file of `length` bytes, checked before it is trusted (offsets increasing
// and inside the file, room for every chunk's size word, sizes within the limit); nothing when the
// file has no such table.
std::optional<ChunkTable> ReadChunkTable(uint64_t length, const ReadFileBytes& read);

// Whether two bytes begin a zlib stream (deflate, no preset dictionary, a sound check value).
bool IsZlibHeader(uint8_t cmf, uint8_t flg);

struct MapFileFacts {
    MapFileKind kind = MapFileKind::NotAMap;
    uint64_t length = 0;              // of the file
    uint64_t announced = 0;           // CutShort: the length the header gives the map
    std::optional<ChunkTable> chunks; // Chunked
};

// Tells what the file of `length` bytes that `read` reads is.
MapFileFacts IdentifyMapFile(uint64_t length, const ReadFileBytes& read);

// What the file at `path` is, read from the file itself (NotAMap when it cannot be read).
MapFileFacts IdentifyMapFileAt(const std::string& path);

// The failure that says why the file at `path` cannot be read as a map, for every kind but Map.
Outcome MapFileRefusal(const std::string& path, const MapFileFacts& facts);

} // namespace vexlan
