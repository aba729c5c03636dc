/*
 * Runs a step's parts in order. Try makes each deferred part from the scenario as the earlier
 * parts left it, then tries that part. On the first refusal, the parts already tried are undone in
 * reverse and every deferred part is dropped, so a later Try makes them anew. Check and CheckBsps
 * see only the parts made already. Do and Undo replay whatever parts Try kept.
 */
#include "session/EditGroup.h"

namespace vexlan {

void CEditGroup::Add(std::unique_ptr<CEdit> edit) {
    // Null commands and ones that change nothing add no part, so ChangesNothing reports an empty
    // group.
    if (edit != nullptr && !edit->ChangesNothing())
        parts_.push_back({std::move(edit), {}});
}

void CEditGroup::Add(Maker make) {
    if (make)
        parts_.push_back({nullptr, std::move(make)});
}

Outcome CEditGroup::Check(const CScenario& scenario) const {
    for (const Part& part : parts_) {
        // A part not made yet has no command to check, so it is skipped here.
        if (part.make)
            continue;
        if (Outcome checked = part.edit->Check(scenario); !checked)
            return checked;
    }
    return Outcome::Ok();
}

Outcome CEditGroup::CheckBsps(const CBspManager& bsps) const {
    for (const Part& part : parts_) {
        if (part.make)
            continue;
        if (Outcome checked = part.edit->CheckBsps(bsps); !checked)
            return checked;
    }
    return Outcome::Ok();
}

Outcome CEditGroup::TryPart(Part& part, IEditTarget& target, DocumentChange& change) {
    if (part.make) {
        EditResult<CEdit> made = part.make(target.Scenario());
        if (!made)
            return made.HowItEnded();
        // The made command is kept, so Do after a successful Try replays it without making it
        // again.
        part.edit = std::move(made.Value());
    }
    return part.edit != nullptr && !part.edit->ChangesNothing() ? part.edit->Try(target, change)
                                                                : Outcome::Ok();
}

Outcome CEditGroup::Try(IEditTarget& target, DocumentChange& change) {
    for (size_t i = 0; i < parts_.size(); ++i) {
        Part& part = parts_[i];
        Outcome done = TryPart(part, target, change);
        if (!done) {
            // Taken back in the reverse order; the commands made now are made anew next time.
            for (size_t j = i; j-- > 0;) {
                if (parts_[j].edit != nullptr)
                    parts_[j].edit->Undo(target, change);
            }
            for (Part& each : parts_) {
                if (each.make)
                    each.edit.reset();
            }
            return done;
        }
        // A part left changing nothing is dropped, so Do and Undo skip it.
        if (part.edit != nullptr && part.edit->ChangesNothing())
            part.edit.reset();
    }
    return Outcome::Ok();
}

void CEditGroup::Do(IEditTarget& target, DocumentChange& change) {
    for (Part& part : parts_) {
        if (part.edit != nullptr)
            part.edit->Do(target, change);
    }
}

void CEditGroup::Undo(IEditTarget& target, DocumentChange& change) {
    for (auto part = parts_.rbegin(); part != parts_.rend(); ++part) {
        if (part->edit != nullptr)
            part->edit->Undo(target, change);
    }
}

} // namespace vexlan
