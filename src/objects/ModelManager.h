#pragma once

#include <cstdint>
#include <vector>

#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/Model.h"

namespace vexlan {

inline constexpr int kModelSlots = 500;

// The render models of one map, in 500 slots per layout; models past the 500th of a layout are
// dropped.
class CModelManager {
public:
    explicit CModelManager(const CMapFile& map);

    // Loads every model tag of the map (mode for Xbox, mod2 for PC); returns where each went, for
    // the tag table.
    std::vector<ModelRegistration> LoadModels();
    void ResolveShaders(const CTagRelations& tags);

    int PcCount() const { return pcCount_; }
    int XboxCount() const { return xboxCount_; }
    const CPcModel& PcSlot(int slot) const { return pcSlots_[static_cast<size_t>(slot)]; }
    const CXboxModel& XboxSlot(int slot) const { return xboxSlots_[static_cast<size_t>(slot)]; }
    // The model in a slot, or null for no model.
    const CPcModel* PcModel(ModelSlot slot) const;
    const CXboxModel* XboxModel(ModelSlot slot) const;

private:
    ModelSlot AddPcModel(const TagEntry& entry);
    ModelSlot AddXboxModel(const TagEntry& entry);

    const CMapFile& map_;
    std::vector<CPcModel> pcSlots_;
    std::vector<CXboxModel> xboxSlots_;
    int pcCount_ = 0;
    int xboxCount_ = 0;
};

} // namespace vexlan
