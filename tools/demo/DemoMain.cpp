// Writes the demo level into a folder: vexlan-demo FOLDER
//   canyon.map and bitmaps.map (PC), canyon-xbox.map (Xbox), canyon-compressed.map (PC, compressed)
#include <filesystem>
#include <fstream>
#include <iostream>
#include <zlib.h>

#include "demo/CanyonLevel.h"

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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vexlan-demo FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    vexlan::mapwriter::CMapWriter pc(7);
    vexlan::demo::BuildCanyon(pc);
    const std::vector<uint8_t> pcBytes = pc.Build();
    vexlan::mapwriter::CMapWriter xbox(5);
    vexlan::demo::BuildCanyon(xbox);
    const bool written = WriteBytes(folder / "canyon.map", pcBytes) &&
                         pc.WriteBitmapsFile((folder / "bitmaps.map").string()) &&
                         WriteBytes(folder / "canyon-xbox.map", xbox.Build()) &&
                         WriteBytes(folder / "canyon-compressed.map", Compressed(pcBytes));
    if (!written) {
        std::cerr << "vexlan-demo: cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
