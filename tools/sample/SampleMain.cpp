// Writes the small sample level: vexlan-sample OUT.map [--xbox]
#include <cstring>
#include <iostream>

#include <filesystem>

#include "mapwriter/SampleLevel.h"

int main(int argc, char** argv) {
    const char* usage = "usage: vexlan-sample OUT.map [--xbox]\n";
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::cout << usage;
        return 0;
    }
    // An option is never the output name: "vexlan-sample --help" once wrote a map called --help.
    if (argc < 2 || argv[1][0] == '-') {
        std::cerr << usage;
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
