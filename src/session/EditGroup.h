#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/Edit.h"

namespace vexlan {

// Several commands done as one step, under one name ("Import canyon.glb"): done in order, undone
// in the reverse order. Each is checked against the map as the ones before it left it; when one is
// refused, the ones done are taken back and the whole step is refused.
class CEditGroup : public CEdit {
public:
    // Makes a command of the step from the map as the commands before it left it (a new
    // placement's index is the count of its class then), or says why it cannot be made.
    using Maker = std::function<EditResult<CEdit>(const CScenario& scenario)>;

    explicit CEditGroup(std::string label) : label_(std::move(label)) {}

    // A command of the step, made already; one that would change nothing is left out.
    void Add(std::unique_ptr<CEdit> edit);
    // A command of the step made when the step is first done.
    void Add(Maker make);
    bool Empty() const { return parts_.empty(); }

    // The commands made already, against the map as it is before the step.
    Outcome Check(const CScenario& scenario) const override;
    Outcome CheckBsps(const CBspManager& bsps) const override;
    Outcome Try(IEditTarget& target, DocumentChange& change) override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    std::string Label() const override { return label_; }
    bool ChangesNothing() const override { return parts_.empty(); }

private:
    struct Part {
        std::unique_ptr<CEdit> edit; // null until made, and when it changes nothing
        Maker make;                  // empty for a command made already
    };
    // Makes the part when it is made now, then checks and does it.
    static Outcome TryPart(Part& part, IEditTarget& target, DocumentChange& change);
    std::string label_;
    std::vector<Part> parts_;
};

} // namespace vexlan
