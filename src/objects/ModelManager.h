#pragma once

#include <cstdint>
#include <vector>

#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/Model.h"

namespace vexlan {

inline constexpr int kModelSlots = 500;

// The render models of the open map, in 500 slots per layout that live for the whole run,
// so that pointers to them stay valid; a cleared slot is reused by the next map.
class CModelManager {
public:
    CModelManager(const CMapFile& map, CTagRelations& tags);

    // Loads every model tag of the map (mode for Xbox, mod2 for PC) and registers it in the tag
    // table; models past the 500th of a layout are dropped.
    void LoadModels();
    void ResolveShaders();
    void Clear();
    // Changes whenever the models or their textures may have changed, so that what was built
    // from them (GL display lists) is built again.
    uint64_t Generation() const { return generation_; }

    int PcCount() const { return pcCount_; }
    int XboxCount() const { return xboxCount_; }
    CPcModel& PcSlot(int slot) { return pcSlots_[static_cast<size_t>(slot)]; }
    CXboxModel& XboxSlot(int slot) { return xboxSlots_[static_cast<size_t>(slot)]; }
    const CXboxModel& XboxSlot(int slot) const { return xboxSlots_[static_cast<size_t>(slot)]; }
    // The model in a slot, or null for no model.
    const CPcModel* PcModel(ModelSlot slot) const;
    const CXboxModel* XboxModel(ModelSlot slot) const;

private:
    ModelSlot AddPcModel(const TagEntry& entry);
    ModelSlot AddXboxModel(const TagEntry& entry);

    const CMapFile& map_;
    CTagRelations& tags_;
    uint64_t generation_ = 0;
    std::vector<CPcModel> pcSlots_;
    std::vector<CXboxModel> xboxSlots_;
    int pcCount_ = 0;
    int xboxCount_ = 0;
};

} // namespace vexlan
