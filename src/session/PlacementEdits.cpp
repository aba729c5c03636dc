/*
 * Implements the undoable edit that moves or turns one placed object, plus the two factories that
 * build it from a delta or from one typed value. Each edit keeps the placement before and after.
 * Check judges only values that changed or are not finite. Do and Undo write one of the two
 * placements through the edit target and report the object as moved. Absorb folds a following edit
 * of the same object into this one, so a drag undoes in one step.
 */
#include "session/PlacementEdits.h"

#include <cmath>

#include "session/DocumentChange.h"

namespace vexlan {

namespace {

bool Translates(const ObjectPlacement& a, const ObjectPlacement& b) {
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

bool Turns(const ObjectPlacement& a, const ObjectPlacement& b) {
    return a.yaw != b.yaw || a.pitch != b.pitch || a.roll != b.roll;
}

// Only the three angles are wrapped; positions pass through as they are.
ObjectPlacement Wrapped(ObjectPlacement placement) {
    placement.yaw = WrappedAngle(placement.yaw);
    placement.pitch = WrappedAngle(placement.pitch);
    placement.roll = WrappedAngle(placement.roll);
    return placement;
}

} // namespace

Outcome CPlacementEdit::Check(const CScenario& scenario) const {
    const ObjectClass objectClass = object_.objectClass;
    if (Outcome exists = CheckExists(scenario, object_); !exists)
        return exists;
    const int kept = CScenario::KeptFieldCount(objectClass);
    for (PlacementField field : kPlacementFields) {
        const float value = FieldOf(after_, field);
        // A value it had already stays allowed: a map may hold what this program would refuse.
        if (value != FieldOf(before_, field) || !std::isfinite(value)) {
            if (const auto why = WhyFieldRefused(field, value))
                return RefusedFor(object_, ObjectName(object_) + " cannot be moved there: " + *why);
        }
        // A field whose index is at or past KeptFieldCount is not kept by this class's records.
        // Any change to it is refused, even one that passed the range check above.
        if (static_cast<int>(IndexOf(field)) >= kept && value != FieldOf(before_, field))
            return RefusedFor(object_, std::string(SingularOf(objectClass)) +
                                           " placements keep no pitch or roll.");
    }
    return Outcome::Ok();
}

void CPlacementEdit::Do(IEditTarget& target, DocumentChange& change) {
    target.SetPlacement(object_, after_);
    change.moved.push_back(object_);
}

void CPlacementEdit::Undo(IEditTarget& target, DocumentChange& change) {
    target.SetPlacement(object_, before_);
    change.moved.push_back(object_);
}

std::string CPlacementEdit::Label() const {
    const bool translates = Translates(before_, after_);
    const bool turns = Turns(before_, after_);
    // Changed position and angles give "Move and Turn" and angles alone give "Turn". Anything
    // else, including no change at all, gives "Move".
    const char* verb = translates && turns ? "Move and Turn" : turns ? "Turn" : "Move";
    return std::string(verb) + " " + ObjectName(object_);
}

bool CPlacementEdit::Absorb(const CEdit& next) {
    const auto* placement = dynamic_cast<const CPlacementEdit*>(&next);
    // Only a placement edit of the same object is absorbed. before_ is left alone, so undo returns
    // to where the first of the merged edits started.
    if (placement == nullptr || placement->object_ != object_)
        return false;
    after_ = placement->after_;
    return true;
}

EditResult<CPlacementEdit> MoveBy(const CScenario& scenario, PlacementRef object,
                                  const ObjectPlacement& delta) {
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists;
    const ObjectPlacement before = scenario.GetPlacement(object.objectClass, object.index);
    // Angles are wrapped after the delta is added, so a yaw near the top of the range plus a small
    // delta comes back near the bottom. Positions are not limited here; Check judges them.
    const ObjectPlacement after =
        Wrapped({before.x + delta.x, before.y + delta.y, before.z + delta.z, before.yaw + delta.yaw,
                 before.pitch + delta.pitch, before.roll + delta.roll});
    return std::make_unique<CPlacementEdit>(object, before, after);
}

EditResult<CPlacementEdit> SetField(const CScenario& scenario, PlacementRef object,
                                    PlacementField field, float value) {
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists;
    const ObjectPlacement before = scenario.GetPlacement(object.objectClass, object.index);
    ObjectPlacement after = before;
    // Only angle fields are wrapped. A typed position is stored as given and left for Check to
    // accept or refuse.
    SetFieldOf(after, field, IsAngle(field) ? WrappedAngle(value) : value);
    return std::make_unique<CPlacementEdit>(object, before, after);
}

} // namespace vexlan
