// Writes the demo level into a folder: vexlan-demo FOLDER
//   canyon.map and bitmaps.map (PC), canyon-ce.map (Custom Edition, the same bitmaps.map),
//   canyon-xbox.map (Xbox), canyon-compressed.map (PC, compressed)
#include <iostream>

#include "demo/DemoFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vexlan-demo FOLDER\n";
        return 2;
    }
    if (!vexlan::demo::WriteDemoLevel(argv[1])) {
        std::cerr << "vexlan-demo: cannot write into " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
