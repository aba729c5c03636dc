#include "demo/DemoFiles.h"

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
    const std::vector<uint8_t> pcBytes = pc.Build();
    return WriteBytes(folder / "canyon.map", pcBytes) &&
           WriteBytes(folder / "canyon-ce.map", customEdition.Build()) &&
           pc.WriteBitmapsFile((folder / "bitmaps.map").string()) &&
           WriteBytes(folder / "canyon-xbox.map", xbox.Build()) &&
           WriteBytes(folder / "canyon-compressed.map", Compressed(pcBytes));
}

} // namespace vexlan::demo
