// A valid PC map whose bitmaps.map beside it is anything at all.
#include "FuzzSupport.h"
#include "mapwriter/SampleLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    static const std::string map = [] {
        mapwriter::CMapWriter writer(7);
        mapwriter::BuildSampleLevel(writer);
        const std::string path = fuzz::Components::Folder() + "/sample.map";
        writer.Write(path);
        return path;
    }();
    fuzz::FileWith("bitmaps.map", data, size);
    fuzz::Components c;
    c.session.Settings().SetBitmapsPath(fuzz::Components::Folder() + "/bitmaps.map");
    if (!c.session.Open(map))
        __builtin_trap(); // the sample map always opens
    for (size_t i = 0; i < c.session.Map().Textures().Count(); ++i)
        c.session.Map().Textures().Decode(i, 0);
    return 0;
}
