#pragma once

#include <memory>
#include <string>
#include <vector>

#include "session/Edit.h"

namespace vexlan {

// Several commands done as one step, under one name ("Import canyon.glb"): done in order, undone
// in the reverse order. The commands must be made so that each still fits the map after the ones
// before it (new placements after moves, removals last and from the highest index down); each is
// checked against the map as it is before the step.
class CEditGroup : public CEdit {
public:
    explicit CEditGroup(std::string label) : label_(std::move(label)) {}

    // Takes in a command of the step; one that would change nothing is left out.
    void Add(std::unique_ptr<CEdit> edit);
    bool Empty() const { return edits_.empty(); }
    const std::vector<std::unique_ptr<CEdit>>& Edits() const { return edits_; }

    Outcome Check(const CScenario& scenario) const override;
    Outcome CheckBsps(const CBspManager& bsps) const override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    std::string Label() const override { return label_; }
    bool ChangesNothing() const override { return edits_.empty(); }

private:
    std::string label_;
    std::vector<std::unique_ptr<CEdit>> edits_;
};

} // namespace vexlan
