#include "session/EditGroup.h"

namespace vexlan {

void CEditGroup::Add(std::unique_ptr<CEdit> edit) {
    if (edit != nullptr && !edit->ChangesNothing())
        edits_.push_back(std::move(edit));
}

Outcome CEditGroup::Check(const CScenario& scenario) const {
    for (const auto& edit : edits_) {
        if (Outcome checked = edit->Check(scenario); !checked)
            return checked;
    }
    return Outcome::Ok();
}

Outcome CEditGroup::CheckBsps(const CBspManager& bsps) const {
    for (const auto& edit : edits_) {
        if (Outcome checked = edit->CheckBsps(bsps); !checked)
            return checked;
    }
    return Outcome::Ok();
}

void CEditGroup::Do(IEditTarget& target, DocumentChange& change) {
    for (const auto& edit : edits_)
        edit->Do(target, change);
}

void CEditGroup::Undo(IEditTarget& target, DocumentChange& change) {
    for (auto edit = edits_.rbegin(); edit != edits_.rend(); ++edit)
        (*edit)->Undo(target, change);
}

} // namespace vexlan
