/*
 * Tells what a file holds from its bytes alone, whatever its name: a map to read as it is, a map
 * header whose body after the header is one zlib stream, a chunk table of zlib streams, a chunk
 * table of something else, a header whose file ends too early, or none of these. IdentifyMapFile
 * tries the "daeh" signature first, then the trial version's header, then a chunk table. It reads
 * only through the caller's ReadFileBytes callback, so IdentifyMapFileAt just supplies one over a
 * read-only file. MapFileRefusal turns the result into the failure reported for every kind but
 * Map.
 */
#include "format/MapKind.h"

#include <algorithm>
#include <cstring>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/MapTypes.h"
#include "format/MapVersionCheck.h"
#include "platform/SeekableFile.h"

namespace vexlan {

namespace {

// Each chunk opens with a u32 giving its expanded size; the zlib stream starts after that word.
constexpr uint32_t kChunkSizeWord = 4;
// zlib cannot expand data more than about 1032 times: a chunk that claims more is not one, and
// must not make us set aside memory or disk for what it cannot hold.
constexpr uint64_t kMaxExpansion = 1032;
// Lets small streams claim a little more than the ratio alone: a 10-byte stream may claim up to
// 1032 * 10 + 64 = 10384 bytes.
constexpr uint64_t kExpansionSlack = 64;

// The bounds test comes first, so no read is tried past `length`.
bool ZlibAt(uint64_t offset, uint64_t length, const ReadFileBytes& read) {
    uint8_t start[2];
    return offset + sizeof start <= length && read(offset, start, sizeof start) &&
           IsZlibHeader(start[0], start[1]);
}

MapFileFacts Facts(MapFileKind kind, uint64_t length, uint64_t announced = 0) {
    MapFileFacts facts;
    facts.kind = kind;
    facts.length = length;
    facts.announced = announced;
    return facts;
}

// A file that begins as a map header does: 'head' at 0.
MapFileFacts IdentifyByHeader(uint64_t length, const ReadFileBytes& read) {
    uint8_t header[kHeaderSize];
    if (length < kHeaderSize) {
        // Reads just far enough to reach the decompressed-length field. When even that is missing
        // or unreadable, the header size itself is announced, and std::max keeps any smaller
        // announced length (such as 0) from going below it.
        uint8_t start[kHeaderDecompressedLength + 4] = {};
        const uint64_t announced = length >= sizeof start && read(0, start, sizeof start)
                                       ? LoadAt<uint32_t>(start, kHeaderDecompressedLength)
                                       : kHeaderSize;
        return Facts(MapFileKind::CutShort, length, std::max<uint64_t>(announced, kHeaderSize));
    }
    if (!read(0, header, sizeof header) || !HasMapSignatures(header, sizeof header))
        return Facts(MapFileKind::NotAMap, length);
    const uint64_t announced = LoadAt<uint32_t>(header, kHeaderDecompressedLength);
    // A file longer than it announces still counts as a plain map.
    if (announced <= length)
        return Facts(MapFileKind::Map, length);
    // Longer than the file: the rest is compressed, or the file was cut short.
    if (ZlibAt(kHeaderSize, length, read))
        return Facts(MapFileKind::Compressed, length, announced);
    return Facts(MapFileKind::CutShort, length, announced);
}

} // namespace

// Low nibble 8 is deflate, a high nibble up to 7 is a valid window size, and the 16-bit big-endian
// pair must divide by 31. For example, 0x78 0x9C is 30876 = 31 * 996, so it passes.
bool IsZlibHeader(uint8_t cmf, uint8_t flg) {
    constexpr uint8_t kDeflate = 8;
    constexpr uint8_t kPresetDictionary = 0x20;
    return (cmf & 0x0F) == kDeflate && (cmf >> 4) <= 7 && (flg & kPresetDictionary) == 0 &&
           (cmf * 256u + flg) % 31 == 0;
}

std::optional<ChunkTable> ReadChunkTable(uint64_t length, const ReadFileBytes& read) {
    uint32_t count = 0;
    if (length < 4 || !read(0, &count, sizeof count) || count == 0)
        return std::nullopt;
    // Computed in 64 bits, so a huge count cannot wrap. A count of 3 gives a table ending at 16.
    const uint64_t tableEnd = 4 + uint64_t{count} * 4;
    if (tableEnd > length)
        return std::nullopt;
    std::vector<uint32_t> offsets(count);
    if (!read(4, offsets.data(), offsets.size() * 4))
        return std::nullopt;
    ChunkTable table;
    table.chunks.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t at = offsets[i];
        // The last chunk runs to the end of the file. Any offset out of order, inside the table or
        // too close to the next one rejects the whole table.
        const uint64_t next = i + 1 < count ? offsets[i + 1] : length;
        // Increasing, after the table, each with room for its size word.
        if (at < tableEnd || next > length || next < at + kChunkSizeWord ||
            (i + 1 < count && next <= at))
            return std::nullopt;
        uint32_t expanded = 0;
        // A zero size, or one above kLargestChunk, rejects the table rather than just this chunk.
        if (!read(at, &expanded, sizeof expanded) || expanded == 0 || expanded > kLargestChunk)
            return std::nullopt;
        ChunkTable::Chunk& chunk = table.chunks[i];
        chunk.offset = at + kChunkSizeWord;
        chunk.size = next - chunk.offset;
        if (expanded > kMaxExpansion * chunk.size + kExpansionSlack)
            return std::nullopt;
        chunk.expanded = expanded;
        // A running sum: chunks expanding to 0x20000, 0x20000 and 0x8000 go at 0, 0x20000 and
        // 0x40000, for an expandedLength of 0x48000.
        chunk.expandedAt = table.expandedLength;
        table.expandedLength += expanded;
    }
    return table;
}

MapFileFacts IdentifyMapFile(uint64_t length, const ReadFileBytes& read) {
    uint8_t start[4] = {};
    if (length >= sizeof start && read(0, start, sizeof start) &&
        std::memcmp(start, "daeh", 4) == 0)
        return IdentifyByHeader(length, read);
    // The trial's reordered header is a map, refused later for its version.
    if (length >= kHeaderSize) {
        // A header without the signature still counts as a map when its version field is the
        // trial's, so the version check refuses it later with a clearer reason.
        uint8_t header[kHeaderSize];
        if (read(0, header, sizeof header) &&
            HeaderVersion(header, sizeof header) == kTrialMapVersion)
            return Facts(MapFileKind::Map, length);
    }
    std::optional<ChunkTable> table = ReadChunkTable(length, read);
    if (!table)
        return Facts(MapFileKind::NotAMap, length);
    // Every chunk must begin a zlib stream; other compressors are not read.
    bool zlib = true;
    for (const ChunkTable::Chunk& chunk : table->chunks)
        zlib = zlib && ZlibAt(chunk.offset, length, read);
    MapFileFacts facts = Facts(zlib ? MapFileKind::Chunked : MapFileKind::ChunkedNotZlib, length,
                               table->expandedLength);
    facts.chunks = std::move(table);
    return facts;
}

MapFileFacts IdentifyMapFileAt(const std::string& path) {
    CSeekableFile file;
    if (!file.OpenReadOnly(path))
        return Facts(MapFileKind::NotAMap, 0);
    // The lambda holds `file` by reference, which is valid because IdentifyMapFile returns before
    // `file` goes out of scope. A read counts only when every byte asked for arrives.
    return IdentifyMapFile(file.Length(), [&file](uint64_t offset, void* buffer, size_t length) {
        return file.ReadAt(offset, buffer, length) == length;
    });
}

Outcome MapFileRefusal(const std::string& path, const MapFileFacts& facts) {
    const char* file = path.c_str();
    std::string text;
    // This is the kind unless a case below sets another.
    OutcomeKind kind = OutcomeKind::NotAMap;
    switch (facts.kind) {
    case MapFileKind::Map:
        return Outcome::Ok();
    case MapFileKind::Compressed:
        text = Format("%s is a compressed map: it must be expanded (Open Compressed File) before "
                      "it can be read.",
                      file);
        break;
    case MapFileKind::Chunked:
        text = Format("%s is a chunk-compressed map: it must be expanded (Open Compressed File) "
                      "before it can be read.",
                      file);
        break;
    case MapFileKind::ChunkedNotZlib:
        text = Format("%s is chunk-compressed, but its chunks are not zlib streams (as in console "
                      "builds): how to expand them is not known.",
                      file);
        kind = OutcomeKind::UnsupportedVersion;
        break;
    case MapFileKind::CutShort:
        text = Format("%s is cut short: its header says the map has %llu bytes, but the file has "
                      "only %llu.",
                      file, static_cast<unsigned long long>(facts.announced),
                      static_cast<unsigned long long>(facts.length));
        kind = OutcomeKind::CutShort;
        break;
    case MapFileKind::NotAMap:
        text = Format("%s is not a map file.", file);
        break;
    }
    return Outcome::Refused(kind, text, path);
}

} // namespace vexlan
