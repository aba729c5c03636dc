// Writes the small sample level: vexlan-sample OUT.map [--xbox]
#include <cstring>
#include <iostream>

#include <filesystem>

#include "mapwriter/SampleLevel.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: vexlan-sample OUT.map [--xbox]\n";
        return 2;
    }
    const bool xbox = argc > 2 && std::strcmp(argv[2], "--xbox") == 0;
    vexlan::mapwriter::CMapWriter map(xbox ? 5 : 7);
    vexlan::mapwriter::BuildSampleLevel(map);
    const std::filesystem::path bitmaps =
        std::filesystem::path(argv[1]).parent_path() / "bitmaps.map";
    if (!map.Write(argv[1]) || (!xbox && !map.WriteBitmapsFile(bitmaps.string()))) {
        std::cerr << "vexlan-sample: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
