// Decompression of any file taken for a compressed map.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    fuzz::Components c;
    c.session.DecompressTo(fuzz::FileWith("packed.map", data, size),
                           fuzz::Components::Folder() + "/expanded.map");
    return 0;
}
