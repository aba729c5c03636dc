#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/MapTypes.h"
#include "session/Edit.h"

namespace vexlan {

// What a new placement is: for object classes a palette entry, or an object tag of the class
// (which gets a palette entry when the palette has none for it); for multiplayer equipment an
// item collection tag; for netgame flags the flag type; for player spawns the team index.
struct PlacementKind {
    int paletteEntry = -1; // object classes, when >= 0
    TagId tag = 0;         // object classes (when no entry is given), multiplayer equipment
    int number = 0;        // flags: the type; spawns: the team
};

// A placement put in at the end of its class (and, for a new type, an entry at the end of the
// palette): undo takes both out again. The new placement is selected.
class CAddPlacement : public CEdit {
public:
    CAddPlacement(PlacementRef at, std::vector<uint8_t> record, TagId newPaletteTag,
                  std::string verb, std::optional<PlacementRef> source = std::nullopt)
        : at_(at), record_(std::move(record)), newPaletteTag_(newPaletteTag),
          verb_(std::move(verb)), source_(source) {}

    Outcome Check(const CScenario& scenario) const override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    // "Add Vehicle 1"; a copy names what it copied: "Duplicate Scenery 0 as Scenery 2".
    std::string Label() const override {
        return verb_ + " " + (source_ ? ObjectName(*source_) + " as " : "") + ObjectName(at_);
    }

    PlacementRef Added() const { return at_; }

private:
    PlacementRef at_;
    std::vector<uint8_t> record_;
    TagId newPaletteTag_;                // 0: the type has its palette entry already
    std::string verb_;                   // "Add", "Duplicate"
    std::optional<PlacementRef> source_; // the placement a copy was made of
};

// A placement taken out; later ones of its class move down by one. Undo puts the very record
// back where it was, and selects it.
class CDeletePlacement : public CEdit {
public:
    CDeletePlacement(PlacementRef object, std::vector<uint8_t> record)
        : object_(object), record_(std::move(record)) {}

    Outcome Check(const CScenario& scenario) const override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    std::string Label() const override { return "Delete " + ObjectName(object_); }

private:
    PlacementRef object_;
    std::vector<uint8_t> record_;
};

// One property of a placement from one value to another.
class CPropertyEdit : public CEdit {
public:
    CPropertyEdit(PlacementRef object, PlacementProperty property, const PropertyValue& value,
                  std::vector<uint8_t> before, std::vector<uint8_t> after)
        : object_(object), property_(property), value_(value), before_(std::move(before)),
          after_(std::move(after)) {}

    Outcome Check(const CScenario& scenario) const override;
    void Do(IEditTarget& target, DocumentChange& change) override;
    void Undo(IEditTarget& target, DocumentChange& change) override;
    std::string Label() const override;
    bool ChangesNothing() const override { return before_ == after_; }

private:
    PlacementRef object_;
    PlacementProperty property_;
    PropertyValue value_;
    std::vector<uint8_t> before_; // the records
    std::vector<uint8_t> after_;
};

// Each factory refuses, saying why, what cannot be made from the map as it is now.

// A new placement of `objectClass` where `placement` says (a facing only for the classes that
// keep four values).
EditResult<CAddPlacement> AddPlacement(const CScenario& scenario, ObjectClass objectClass,
                                       const PlacementKind& kind, const ObjectPlacement& placement);
// A copy of a placement moved by `offset` (its name, if it had one, is not copied).
EditResult<CAddPlacement> DuplicatePlacement(const CScenario& scenario, PlacementRef object,
                                             const ObjectPlacement& offset);
// A copy of a placement put at `placement`, angles included (for a copy made in another program).
EditResult<CAddPlacement> CopyPlacementTo(const CScenario& scenario, PlacementRef object,
                                          const ObjectPlacement& placement);
// A copy of a record taken earlier (of a placement a step may delete before it copies) put at
// `placement`, after the placements of the class as they are now; `source` names what it copies.
EditResult<CAddPlacement> CopyRecordTo(const CScenario& scenario, ObjectClass objectClass,
                                       std::vector<uint8_t> record,
                                       const ObjectPlacement& placement,
                                       std::optional<PlacementRef> source = std::nullopt);
EditResult<CDeletePlacement> DeletePlacement(const CScenario& scenario, PlacementRef object);
EditResult<CPropertyEdit> SetPropertyOf(const CScenario& scenario, PlacementRef object,
                                        PlacementProperty property, const PropertyValue& value);
// Why the value cannot be kept by the record (nothing when it can).
std::optional<std::string> WhyPropertyRefused(const CScenario& scenario, PlacementRef object,
                                              PlacementProperty property,
                                              const PropertyValue& value);

} // namespace vexlan
