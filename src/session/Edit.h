#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/BspManager.h"
#include "common/Outcome.h"
#include "objects/PlacementEdit.h"
#include "objects/PlacementProperty.h"
#include "objects/Scenario.h"

namespace vexlan {

struct DocumentChange;

// The changes a command may make to the document, and nothing else of it.
class IEditTarget {
public:
    virtual ~IEditTarget() = default;
    virtual const CScenario& Scenario() const = 0;
    virtual void SetPlacement(PlacementRef object, const ObjectPlacement& placement) = 0;
    // A whole record put in before `at` (later ones of the class move up), or taken out (later
    // ones move down).
    virtual void InsertPlacement(PlacementRef at, const std::vector<uint8_t>& record) = 0;
    virtual void RemovePlacement(PlacementRef object) = 0;
    // A property set: the whole record as it is with the new value, so that undo gives back
    // exactly the bytes that were there.
    virtual void SetRecord(PlacementRef object, const std::vector<uint8_t>& record) = 0;
    // Palettes only grow at their end, and shrink there again on undo.
    virtual void AppendPaletteEntry(ObjectClass objectClass, TagId tag) = 0;
    virtual void RemoveLastPaletteEntry(ObjectClass objectClass) = 0;
    virtual const CBspManager& Bsps() const = 0;
    // New vertex records for submesh `submesh` of BSP `bsp`: as many bytes as it holds.
    virtual void SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) = 0;
};

// One change to the document, done and undone as a whole: every change goes through one.
class CEdit {
public:
    virtual ~CEdit() = default;
    // Refuses what cannot be done or could not be saved, before anything changes.
    virtual Outcome Check(const CScenario& scenario) const = 0;
    // The same for what the command changes in the BSPs.
    virtual Outcome CheckBsps(const CBspManager& bsps) const {
        (void)bsps;
        return Outcome::Ok();
    }
    virtual void Do(IEditTarget& target, DocumentChange& change) = 0;
    // Checks the command against the map as it is now and, when it may be done, does it; refused,
    // nothing is changed. A command made of others checks each after the ones before it are done.
    virtual Outcome Try(IEditTarget& target, DocumentChange& change) {
        if (Outcome checked = Check(target.Scenario()); !checked)
            return checked;
        if (Outcome checked = CheckBsps(target.Bsps()); !checked)
            return checked;
        Do(target, change);
        return Outcome::Ok();
    }
    virtual void Undo(IEditTarget& target, DocumentChange& change) = 0;
    // What the Edit menu names it: "Move Vehicle 3".
    virtual std::string Label() const = 0;
    // An edit that would leave everything as it is is no step at all.
    virtual bool ChangesNothing() const { return false; }
    // Takes in `next`, the following edit of the same gesture (one key hold, one drag), so that
    // both are one step; false when it cannot.
    virtual bool Absorb(const CEdit& next) {
        (void)next;
        return false;
    }
};

// A command refused for what it would do to `object`, saying why.
inline Outcome RefusedFor(PlacementRef object, std::string why) {
    return Outcome::Refused(OutcomeKind::RefusedValue, std::move(why), ObjectName(object));
}

// Refuses an object the map does not hold.
inline Outcome CheckExists(const CScenario& scenario, PlacementRef object) {
    if (!IsPlaced(object.objectClass) || object.index < 0 ||
        object.index >= scenario.GetObjectCount(object.objectClass))
        return RefusedFor(object, "There is no " + ObjectName(object) + " in the map.");
    return Outcome::Ok();
}

// A command, or why it could not be made: what every command factory returns.
template <typename T> using EditResult = Result<std::unique_ptr<T>>;

// A command made, as a command of any kind.
template <typename T> EditResult<CEdit> AnyEdit(EditResult<T> made) {
    if (!made)
        return made.HowItEnded();
    return std::unique_ptr<CEdit>(std::move(made.Value()));
}

} // namespace vexlan
