/*
 * Keeps steps_ with applied_ as the count done; steps from applied_ on form the redo tail. saved_
 * is the count the file holds, emptied once that state can no longer be reached.
 */
#include "session/EditHistory.h"

namespace vexlan {

void CEditHistory::Record(std::unique_ptr<CEdit> edit, uint64_t gesture) {
    if (saved_ && *saved_ > applied_)
        saved_.reset(); // the saved state lay in what is dropped now: it cannot come back
    // Drops the redo tail before appending.
    steps_.resize(applied_);
    steps_.push_back({std::move(edit), gesture});
    applied_ = steps_.size();
}

CEdit* CEditHistory::GrowingStep(uint64_t gesture) {
    // Only the newest step, with nothing undone, from a nonzero gesture, can grow.
    if (gesture == 0 || applied_ == 0 || applied_ != steps_.size() ||
        steps_.back().gesture != gesture)
        return nullptr;
    return steps_.back().edit.get();
}

void CEditHistory::StepGrew() {
    if (saved_ && *saved_ == applied_)
        saved_.reset();
}

CEdit* CEditHistory::TakeUndo() {
    return CanUndo() ? steps_[--applied_].edit.get() : nullptr;
}

CEdit* CEditHistory::TakeRedo() {
    return CanRedo() ? steps_[applied_++].edit.get() : nullptr;
}

std::string CEditHistory::UndoLabel() const {
    return CanUndo() ? steps_[applied_ - 1].edit->Label() : std::string();
}

std::string CEditHistory::RedoLabel() const {
    return CanRedo() ? steps_[applied_].edit->Label() : std::string();
}

void CEditHistory::Clear() {
    steps_.clear();
    applied_ = 0;
    // An emptied history counts as saved, so IsModified is false.
    saved_ = 0;
}

} // namespace vexlan
