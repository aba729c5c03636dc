/*
 * Keeps a list of placement steps with a cursor counting how many are applied. Record cuts off any
 * undone steps, while Undo and Redo move the cursor and return copies. saved_ remembers the cursor
 * at the last save, so checking for changes is a comparison.
 */
#include "objects/PlacementHistory.h"

namespace vexlan {

void CPlacementHistory::Record(PlacementStep step) {
    // For example: saved at 3, undo twice, then record. Step 3 is gone, so saved_ empties and
    // IsModified stays true until MarkSaved.
    if (saved_ && *saved_ > applied_)
        saved_.reset(); // the saved state lay in what is dropped now: it cannot come back
    steps_.resize(applied_);
    steps_.push_back(std::move(step));
    applied_ = steps_.size();
}

std::optional<PlacementStep> CPlacementHistory::Undo() {
    if (!CanUndo())
        return std::nullopt;
    return steps_[--applied_];
}

std::optional<PlacementStep> CPlacementHistory::Redo() {
    if (!CanRedo())
        return std::nullopt;
    return steps_[applied_++];
}

void CPlacementHistory::Clear() {
    steps_.clear();
    applied_ = 0;
    saved_ = 0;
}

std::string ObjectName(ObjectClass objectClass, int index) {
    static constexpr const char* kSingular[kObjectClassCount] = {
        "Object",  "Submesh",      "Vehicle",   "Scenery",   "Weapon", "Player Spawn",
        "MP Flag", "MP Equipment", "Equipment", "SP Device", "Biped"};
    const size_t at = IndexOf(objectClass);
    return std::string(at < kObjectClassCount ? kSingular[at] : "Object") + " " +
           std::to_string(index);
}

} // namespace vexlan
