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
    c.session.Save();
    if (Read(path) != std::vector<uint8_t>(data, data + size))
        __builtin_trap();

    std::vector<bool> inBlocks(size, false);
    const CScenario& scenario = c.session.Map().Scenario();
    for (ObjectClass cls : kPlacedClasses) {
        const uint64_t start = scenario.GetBlockOffset(cls);
        const uint64_t length = uint64_t{CScenario::RecordSize(cls)} *
                                static_cast<uint64_t>(scenario.GetObjectCount(cls));
        for (uint64_t at = start; at < start + length && at < size; ++at)
            inBlocks[at] = true;
        const bool turns = CScenario::KeptFieldCount(cls) == 6;
        for (int i = 0; i < scenario.GetObjectCount(cls); ++i)
            (void)c.session.Document().Apply(MoveBy(
                scenario, {cls, i}, {1, 2, 3, 0.5f, turns ? 0.25f : 0.0f, turns ? 0.125f : 0.0f}));
    }
    c.session.Save();
    const std::vector<uint8_t> after = Read(path);
    if (after.size() != size)
        __builtin_trap();
    for (size_t i = 0; i < size; ++i) {
        if (after[i] != data[i] && !inBlocks[i])
            __builtin_trap();
    }
    return 0;
}
