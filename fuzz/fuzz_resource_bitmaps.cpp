// A valid Custom Edition map whose external bitmaps come from a resource-format bitmaps.map of any
// content.
#include "FuzzSupport.h"
#include "mapwriter/SampleLevel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    static const std::string map = [] {
        mapwriter::CMapWriter writer(609);
        mapwriter::BuildSampleLevel(writer);
        const std::string path = fuzz::Components::Folder() + "/sample-ce.map";
        writer.Write(path);
        return path;
    }();
    fuzz::FileWith("bitmaps.map", data, size);
    fuzz::Components c;
    c.session.Settings().SetBitmapsPath(fuzz::Components::Folder() + "/bitmaps.map");
    if (!c.session.Open(map))
        __builtin_trap(); // the sample map always opens
    for (size_t i = 0; i < c.session.Map().Textures().Count(); ++i)
        for (size_t k = 0; k < c.session.Map().Textures().Entry(i).RecordCount() && k < 4; ++k)
            c.session.Map().Textures().Decode(i, k);
    return 0;
}
