#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/Edit.h"

namespace vexlan {

// The commands done on the open map, in order, for undo and redo, and which of them the file on
// disk holds. The map is modified exactly when the commands applied differ from the ones saved;
// saving does not forget the history.
class CEditHistory {
public:
    // A new step; whatever was undone before it can no longer be redone. `gesture` (0 for none)
    // names the key hold or drag it came from.
    void Record(std::unique_ptr<CEdit> edit, uint64_t gesture);
    // The last step done, when it came from `gesture` and nothing was undone since: the next
    // command of the gesture grows it instead of becoming a step of its own.
    CEdit* GrowingStep(uint64_t gesture);
    // The step just grew: if it was the saved state, that state is gone.
    void StepGrew();
    // The step to undo, and the one to redo; null when there is none.
    CEdit* TakeUndo();
    CEdit* TakeRedo();
    bool CanUndo() const { return applied_ > 0; }
    bool CanRedo() const { return applied_ < steps_.size(); }
    std::string UndoLabel() const;
    std::string RedoLabel() const;

    // The file now holds what the applied commands made.
    void MarkSaved() { saved_ = applied_; }
    bool IsModified() const { return !saved_ || *saved_ != applied_; }
    // A new map: no history, nothing modified.
    void Clear();

private:
    struct Step {
        std::unique_ptr<CEdit> edit;
        uint64_t gesture = 0;
    };
    std::vector<Step> steps_;
    size_t applied_ = 0;
    // How many commands the file holds; none when the saved state was undone and overwritten.
    std::optional<size_t> saved_ = 0;
};

} // namespace vexlan
