#pragma once

#include <memory>

#include "objects/PlacementEdit.h"
#include "session/Edit.h"

namespace vexlan {

// A placement from one set of values to another: the moves of one key hold or one drag, or one
// typed value. Only the fields the class's records keep may change, and only to numbers.
class CPlacementEdit : public CEdit {
public:
    CPlacementEdit(PlacementRef object, const ObjectPlacement& before, const ObjectPlacement& after)
        : object_(object), before_(before), after_(after) {}

    Outcome Check(const CScenario& scenario) const override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    std::string Label() const override;
    bool Absorb(const CEdit& next) override;
    bool ChangesNothing() const override { return before_ == after_; }

    PlacementRef Object() const { return object_; }
    const ObjectPlacement& After() const { return after_; }

private:
    PlacementRef object_;
    ObjectPlacement before_;
    ObjectPlacement after_;
};

// Moves an object by `delta` from where it is now; angles stay within (-pi, pi].
EditResult<CPlacementEdit> MoveBy(const CScenario& scenario, PlacementRef object,
                                  const ObjectPlacement& delta);
// One value typed in (angles in radians, kept within (-pi, pi]).
EditResult<CPlacementEdit> SetField(const CScenario& scenario, PlacementRef object,
                                    PlacementField field, float value);

} // namespace vexlan
