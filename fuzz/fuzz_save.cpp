// Save Changes on any map: with no edits the file stays the same but for its header checksum; with
// every object moved, and a placement of each class copied and one deleted, only bytes inside the
// scenario's placement blocks, their block references, the header's file length, tag data size
// and checksum, and what was appended after the file's end change, and the map opened again holds
// the counts saved. A save that is refused writes nothing.
#include <algorithm>
#include <vector>

#include "FuzzSupport.h"
#include "session/RecordEdits.h"

namespace {

std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void Allow(std::vector<bool>& allowed, uint64_t start, uint64_t length) {
    for (uint64_t at = start; at < start + length && at < allowed.size(); ++at)
        allowed[at] = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vexlan;
    const std::string path = fuzz::FileWith("save.map", data, size);
    std::array<int, kObjectClassCount> counts{};
    // A map whose placement blocks lie over its own scenario header or tag index has them
    // overwritten by what is saved: only the bytes are checked then, not what reads back.
    bool blocksApart = true;
    {
        fuzz::Components c;
        if (!c.session.Open(path))
            return 0;
        // The header checksum (+0x64) follows every save; nothing else changes.
        c.session.Save();
        std::vector<uint8_t> unchanged = Read(path);
        if (unchanged.size() != size)
            __builtin_trap();
        std::copy(data + std::min<size_t>(size, 0x64), data + std::min<size_t>(size, 0x68),
                  unchanged.begin() + static_cast<long>(std::min<size_t>(size, 0x64)));
        if (unchanged != std::vector<uint8_t>(data, data + size))
            __builtin_trap();

        std::vector<bool> allowed(size, false);
        Allow(allowed, 0x08, 4);
        Allow(allowed, 0x14, 4);
        Allow(allowed, 0x64, 4);
        // The zeros that may follow the tag data (an expanded compressed map's) are grown over.
        if (const CMapFile& file = c.session.Map().File(); file.TagDataEndsFile())
            Allow(allowed, file.TagDataEnd(), size - std::min<uint64_t>(size, file.TagDataEnd()));
        const CScenario& scenario = c.session.Map().Scenario();
        CDocument& document = c.session.Document();
        for (ObjectClass cls : kPlacedClasses) {
            const uint64_t start = scenario.GetBlockOffset(cls);
            const uint64_t length = uint64_t{CScenario::RecordSize(cls)} *
                                    static_cast<uint64_t>(scenario.GetObjectCount(cls));
            Allow(allowed, start, length);
            const uint64_t header = scenario.GetHeaderOffset();
            const CMapFile& file = c.session.Map().File();
            const uint64_t index = file.TagIndexOffset();
            const uint64_t indexEnd = index + 40 + 32 * uint64_t{file.Entries().size()};
            if (length > 0 && ((start < header + 0x5B0 && header < start + length) ||
                               (start < indexEnd && index < start + length) || start < 0x800))
                blocksApart = false;
            Allow(allowed, uint64_t{scenario.GetHeaderOffset()} + CScenario::BlockReferenceAt(cls),
                  8);
            const bool turns = CScenario::KeptFieldCount(cls) == 6;
            for (int i = 0; i < scenario.GetObjectCount(cls); ++i)
                (void)document.Apply(
                    MoveBy(scenario, {cls, i},
                           {1, 2, 3, 0.5f, turns ? 0.25f : 0.0f, turns ? 0.125f : 0.0f}));
            if (scenario.GetObjectCount(cls) > 0) {
                (void)document.Apply(DuplicatePlacement(scenario, {cls, 0}, {1, 0, 0}));
                (void)document.Apply(DeletePlacement(scenario, {cls, 0}));
            }
            counts[IndexOf(cls)] = scenario.GetObjectCount(cls);
        }
        const bool saved = c.session.Save();
        const std::vector<uint8_t> after = Read(path);
        if (!saved) {
            if (after.size() != size || !std::equal(after.begin(), after.end(), data))
                __builtin_trap();
            return 0;
        }
        if (after.size() < size)
            __builtin_trap();
        for (size_t i = 0; i < size; ++i) {
            if (after[i] != data[i] && !allowed[i])
                __builtin_trap();
        }
    }
    fuzz::Components reopened;
    if (!blocksApart || !reopened.session.Open(path))
        return 0;
    for (ObjectClass cls : kPlacedClasses) {
        if (reopened.session.Map().Scenario().GetObjectCount(cls) != counts[IndexOf(cls)])
            __builtin_trap();
    }
    return 0;
}
