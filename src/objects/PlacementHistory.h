#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "objects/ObjectClass.h"

namespace vexlan {

// One change of one object's placement, undone by going back to `before`.
struct PlacementStep {
    ObjectClass objectClass = ObjectClass::None;
    int index = -1;
    ObjectPlacement before;
    ObjectPlacement after;
    std::string label; // what the menu names, "Move Vehicle 3"
};

// The edits of the open map's placements, in order, for undo and redo, and which of them the
// file on disk holds. The map is modified exactly when the edits applied differ from the ones
// saved; saving does not forget the history.
class CPlacementHistory {
public:
    // A new edit; whatever was undone before it can no longer be redone.
    void Record(PlacementStep step);
    // The step to undo (its `before` is to be applied) and the one to redo (its `after`).
    std::optional<PlacementStep> Undo();
    std::optional<PlacementStep> Redo();
    bool CanUndo() const { return applied_ > 0; }
    bool CanRedo() const { return applied_ < steps_.size(); }
    std::string UndoLabel() const { return CanUndo() ? steps_[applied_ - 1].label : std::string(); }
    std::string RedoLabel() const { return CanRedo() ? steps_[applied_].label : std::string(); }

    // The file now holds what the applied edits made.
    void MarkSaved() { saved_ = applied_; }
    bool IsModified() const { return !saved_ || *saved_ != applied_; }
    // A new map: no history, nothing modified.
    void Clear();

private:
    std::vector<PlacementStep> steps_;
    size_t applied_ = 0;
    // How many edits the file holds; none when the saved state was undone and overwritten.
    std::optional<size_t> saved_ = 0;
};

// The name of one object for people: "Vehicle 3", "MP Flag 0".
std::string ObjectName(ObjectClass objectClass, int index);

} // namespace vexlan
