// The whole open sequence on any file, then every question the program asks of an open map.
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    fuzz::Components c;
    if (c.session.Open(fuzz::FileWith("map.map", data, size)))
        fuzz::AskEverything(c);
    return 0;
}
