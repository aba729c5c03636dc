#pragma once

#include <cstdint>
#include <vector>

#include "map/MapReader.h"
#include "map/MapTypes.h"
#include "objects/Model.h"

namespace vexlan {

inline constexpr int kModelSlots = 500;

// The render models of the open map, in 500 slots per layout that live for the whole run,
// so that pointers to them stay valid; a cleared slot is reused by the next map.
class CModelManager {
public:
    CModelManager(const CMapReader& reader, CTagRelations& tags);

    void SetMapInfo(uint32_t magic, uint32_t vertexBlock, uint32_t indexBlock);
    CPcModel* AddPcModel(TagId id, const TagEntry& entry);
    CXboxModel* AddXboxModel(TagId id, const TagEntry& entry);
    void ResolveShaders();
    void Clear();

    int PcCount() const { return pcCount_; }
    int XboxCount() const { return xboxCount_; }
    CPcModel& PcSlot(int slot) { return pcSlots_[static_cast<size_t>(slot)]; }
    CXboxModel& XboxSlot(int slot) { return xboxSlots_[static_cast<size_t>(slot)]; }

private:
    const CMapReader& reader_;
    CTagRelations& tags_;
    std::vector<CPcModel> pcSlots_;
    std::vector<CXboxModel> xboxSlots_;
    int pcCount_ = 0;
    int xboxCount_ = 0;
    uint32_t magic_ = 0;
    uint32_t vertexBlock_ = 0;
    uint32_t indexBlock_ = 0;
};

} // namespace vexlan
