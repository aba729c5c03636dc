// Custom Edition opens: any file taken for a version-609 map, beside a bitmaps.map that holds the
// resources of the sample level's external bitmaps; then every question the program asks of it.
#include <vector>

#include "FuzzSupport.h"
#include "common/Bytes.h"
#include "mapwriter/SampleLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    static const bool written = [] {
        mapwriter::CMapWriter writer(609);
        mapwriter::BuildSampleLevel(writer);
        return writer.WriteBitmapsFile(fuzz::Components::Folder() + "/bitmaps.map");
    }();
    if (!written)
        __builtin_trap();
    // The version is the one thing every input shares, so that no run is spent on refusals.
    std::vector<uint8_t> map(data, data + size);
    if (map.size() >= 8)
        StoreAt<int32_t>(map.data(), 4, 609);
    fuzz::Components c;
    if (c.session.Open(fuzz::FileWith("ce.map", map.data(), map.size())))
        fuzz::AskEverything(c);
    return 0;
}
