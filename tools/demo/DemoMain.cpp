// Writes the demo level into a folder: vexlan-demo FOLDER
//   canyon.map and bitmaps.map (PC), canyon-ce.map (Custom Edition, the same bitmaps.map),
//   canyon-xbox.map (Xbox), canyon-compressed.map (PC, compressed), canyon-v13.map (the
//   re-release's layout) and canyon-v13-chunked.map (that map in the re-release's chunked form)
#include <iostream>
#include <string_view>

#include "demo/DemoFiles.h"

int main(int argc, char** argv) {
    const std::string_view usage = "usage: vexlan-demo FOLDER\n";
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << usage;
        return 0;
    }
    // An option is never a folder name: "vexlan-demo --help" once filled a folder called --help.
    if (argc != 2 || argv[1][0] == '-') {
        std::cerr << usage;
        return 2;
    }
    if (!vexlan::demo::WriteDemoLevel(argv[1])) {
        std::cerr << "vexlan-demo: cannot write into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
