// Save Changes on any map: with no edits the file stays the same, and with every object moved
// only bytes inside the scenario's placement blocks change.
#include <vector>

#include "FuzzSupport.h"

namespace {

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    const std::string path = fuzz::FileWith("save.map", data, size);
    fuzz::Components c;
    if (!c.session.Open(path))
        return 0;
    c.session.SaveChanges();
    if (Read(path) != std::vector<uint8_t>(data, data + size))
        __builtin_trap();

    std::vector<bool> inBlocks(size, false);
    for (ObjectClass cls : kPlacedClasses) {
        const uint64_t start = c.session.scenario.BlockOffset(cls);
        const uint64_t length = uint64_t{CScenario::RecordSize(cls)} *
                                static_cast<uint64_t>(c.session.scenario.GetObjectCount(cls));
        for (uint64_t at = start; at < start + length && at < size; ++at)
            inBlocks[at] = true;
        for (int i = 0; i < c.session.scenario.GetObjectCount(cls); ++i)
            c.session.scenario.MovePlacement(cls, i, {1, 2, 3, 0.5f, 0.25f, 0.125f});
    }
    c.session.SaveChanges();
    const std::vector<uint8_t> after = Read(path);
    if (after.size() != size)
        __builtin_trap();
    for (size_t i = 0; i < size; ++i) {
        if (after[i] != data[i] && !inBlocks[i])
            __builtin_trap();
    }
    return 0;
}
