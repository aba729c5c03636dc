#include "demo/DemoFiles.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>
#include <zlib.h>

#include "demo/CanyonLevel.h"

namespace vexlan::demo {

namespace {

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// The header as it is, the rest as one zlib stream, padded to the next 2048 bytes.
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& map) {
    uLongf length = compressBound(static_cast<uLong>(map.size() - 2048));
    std::vector<uint8_t> out(2048 + length);
    std::copy_n(map.begin(), 2048, out.begin());
    compress(out.data() + 2048, &length, map.data() + 2048, static_cast<uLong>(map.size() - 2048));
    const size_t n = 2048 + length;
    out.resize(n - n % 2048 + 2048);
    std::fill(out.begin() + static_cast<long>(n), out.end(), 0);
    return out;
}

// The re-release's chunked form: a table of chunk offsets, then the whole map (header included) in
// chunks of 0x20000 bytes, each its expanded size and a zlib stream.
std::vector<uint8_t> Chunked(const std::vector<uint8_t>& map) {
    constexpr size_t kChunk = 0x20000;
    const size_t count = (map.size() + kChunk - 1) / kChunk;
    std::vector<uint8_t> out(4 + 4 * count);
    const auto put32 = [&out](size_t at, uint32_t value) { std::memcpy(&out[at], &value, 4); };
    put32(0, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const size_t size = std::min(kChunk, map.size() - i * kChunk);
        put32(4 + 4 * i, static_cast<uint32_t>(out.size()));
        uLongf length = compressBound(static_cast<uLong>(size));
        const size_t at = out.size();
        out.resize(at + 4 + length);
        put32(at, static_cast<uint32_t>(size));
        compress(out.data() + at + 4, &length, map.data() + i * kChunk, static_cast<uLong>(size));
        out.resize(at + 4 + length);
    }
    return out;
}

} // namespace

bool WriteDemoLevel(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const CanyonLevelData level = MakeCanyonLevel();
    mapwriter::CMapWriter pc(7);
    BuildCanyon(pc, level);
    // Both PC maps read one bitmaps.map, as the game's maps do, so the Custom Edition map adds
    // its resources to the PC map's file.
    mapwriter::CMapWriter customEdition(609);
    customEdition.ShareBitmapsFile(pc);
    BuildCanyon(customEdition, level);
    mapwriter::CMapWriter xbox(5);
    BuildCanyon(xbox, level);
    // The same level as the current re-release lays it out, and that map chunk-compressed.
    mapwriter::CMapWriter reRelease(13);
    BuildCanyon(reRelease, level);
    const std::vector<uint8_t> pcBytes = pc.Build();
    const std::vector<uint8_t> reReleaseBytes = reRelease.Build();
    return WriteBytes(folder / "canyon.map", pcBytes) &&
           WriteBytes(folder / "canyon-ce.map", customEdition.Build()) &&
           pc.WriteBitmapsFile((folder / "bitmaps.map").string()) &&
           WriteBytes(folder / "canyon-xbox.map", xbox.Build()) &&
           WriteBytes(folder / "canyon-compressed.map", Compressed(pcBytes)) &&
           WriteBytes(folder / "canyon-v13.map", reReleaseBytes) &&
           WriteBytes(folder / "canyon-v13-chunked.map", Chunked(reReleaseBytes));
}

} // namespace vexlan::demo
