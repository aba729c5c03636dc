/*
 * Implements the edits that add, delete or change the raw record of a scenario placement, and the
 * factories that build them after checking each request against the scenario. Every edit carries
 * whole record bytes: the new record, the deleted one, or the record before and after. Do and Undo
 * therefore write bytes back through the edit target and report what was added, removed or moved.
 * An add may also append one palette entry when its type tag is not yet in the class's palette.
 * Duplicates and copies reuse a source record with its name cleared and its placement replaced.
 */
#include "session/RecordEdits.h"

#include <cmath>

#include "common/Format.h"
#include "session/DocumentChange.h"

namespace vexlan {

namespace {

Outcome Unchangeable(ObjectClass objectClass) {
    return Outcome::Refused(
        OutcomeKind::Damaged,
        Format("The %s of this map could not be read whole, so none can be added or deleted.",
               LabelOf(objectClass)),
        LabelOf(objectClass));
}

ObjectPlacement Wrapped(ObjectPlacement placement) {
    placement.yaw = WrappedAngle(placement.yaw);
    placement.pitch = WrappedAngle(placement.pitch);
    placement.roll = WrappedAngle(placement.roll);
    return placement;
}

// Always eight zero-padded hex digits, so tag 0x1A2B prints as 0x00001A2B.
std::string TagText(TagId tag) {
    return Format("0x%08X", tag);
}

} // namespace

Outcome CAddPlacement::Check(const CScenario& scenario) const {
    if (!scenario.IsChangeable(at_.objectClass))
        return Unchangeable(at_.objectClass);
    // The add must land exactly at the end, its index equal to the current count, and its record
    // must be the class's record size. An edit made when the count or layout differed is refused.
    if (at_.index != scenario.GetObjectCount(at_.objectClass) ||
        record_.size() != CScenario::RecordSize(at_.objectClass))
        return RefusedFor(at_, "The new " + std::string(SingularOf(at_.objectClass)) +
                                   " does not fit the map as it is now.");
    // Room is asked for one more placement, and for one more palette entry only when this add
    // appends one.
    return scenario.CheckRoom(at_.objectClass, 1, newPaletteTag_ != 0 ? 1 : 0);
}

void CAddPlacement::Do(IEditTarget& target, DocumentChange& change) {
    // The palette entry is appended before the record that points at it is inserted. Undo removes
    // the two in reverse order. The record's type was set to the palette count at planning time,
    // which is the index this entry takes.
    if (newPaletteTag_ != 0)
        target.AppendPaletteEntry(at_.objectClass, newPaletteTag_);
    target.InsertPlacement(at_, record_);
    change.added.push_back(at_);
    change.select = at_;
}

void CAddPlacement::Undo(IEditTarget& target, DocumentChange& change) {
    // The placement goes first, then the palette entry, mirroring Do.
    target.RemovePlacement(at_);
    if (newPaletteTag_ != 0)
        target.RemoveLastPaletteEntry(at_.objectClass);
    change.removed.push_back(at_);
}

Outcome CDeletePlacement::Check(const CScenario& scenario) const {
    if (Outcome exists = CheckExists(scenario, object_); !exists)
        return exists;
    // A missing object is reported before the class's changeability is looked at.
    if (!scenario.IsChangeable(object_.objectClass))
        return Unchangeable(object_.objectClass);
    return Outcome::Ok();
}

void CDeletePlacement::Do(IEditTarget& target, DocumentChange& change) {
    target.RemovePlacement(object_);
    change.removed.push_back(object_);
}

void CDeletePlacement::Undo(IEditTarget& target, DocumentChange& change) {
    // The saved whole record goes back at its old index and is selected again.
    target.InsertPlacement(object_, record_);
    change.added.push_back(object_);
    change.select = object_;
}

Outcome CPropertyEdit::Check(const CScenario& scenario) const {
    // The full property check runs again against the scenario as it is now.
    if (const auto why = WhyPropertyRefused(scenario, object_, property_, value_))
        return RefusedFor(object_, *why);
    return Outcome::Ok();
}

void CPropertyEdit::Do(IEditTarget& target, DocumentChange& change) {
    // The whole record is replaced, and the change is reported in the same moved list that
    // placement edits use.
    target.SetRecord(object_, after_);
    change.moved.push_back(object_);
}

void CPropertyEdit::Undo(IEditTarget& target, DocumentChange& change) {
    target.SetRecord(object_, before_);
    change.moved.push_back(object_);
}

std::string CPropertyEdit::Label() const {
    return std::string("Set ") + InfoOf(property_).header + " of " + ObjectName(object_);
}

std::optional<std::string> WhyPropertyRefused(const CScenario& scenario, PlacementRef object,
                                              PlacementProperty property,
                                              const PropertyValue& value) {
    // For a missing object, the refusal's detail text becomes the reason.
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists.Told().detail;
    const PropertyInfo& info = InfoOf(property);
    if (!Holds(object.objectClass, property))
        return Format("%s placements have no %s.", SingularOf(object.objectClass), info.name);
    if (auto why = WhyOutOfRange(property, value))
        return why;
    // Type is a palette index, and only its top is checked here. For example, a palette of 3
    // entries refuses 3, with a message giving 3 entries and the range -1 to 2.
    if (property == PlacementProperty::Type &&
        value[0] >= scenario.GetPaletteCount(object.objectClass))
        return Format("The palette of %s has %d entries: the type must be -1 (none) to %d.",
                      LabelOf(object.objectClass), scenario.GetPaletteCount(object.objectClass),
                      scenario.GetPaletteCount(object.objectClass) - 1);
    // value[0] holds the tag id, which must be an itmc tag of this map.
    if (property == PlacementProperty::ItemCollection &&
        !scenario.IsTagOfClass(static_cast<TagId>(value[0]), MakeClass("itmc")))
        return "The map has no item collection " + TagText(static_cast<TagId>(value[0])) + ".";
    return std::nullopt;
}

EditResult<CAddPlacement> AddPlacement(const CScenario& scenario, ObjectClass objectClass,
                                       const PlacementKind& kind,
                                       const ObjectPlacement& placement) {
    // A new placement always goes at the end of its class's list.
    const PlacementRef at{objectClass, scenario.GetObjectCount(objectClass)};
    auto refused = [&](const std::string& why) {
        return Outcome::Refused(OutcomeKind::RefusedValue, why, LabelOf(objectClass));
    };
    if (!IsPlaced(objectClass))
        return refused(std::string(LabelOf(objectClass)) + " is not a class of placements.");
    if (const auto why = WhyPlacementRefused(placement))
        return refused(*why);
    // A class keeping fewer than six fields refuses any nonzero pitch or roll instead of dropping
    // it silently.
    if (CScenario::KeptFieldCount(objectClass) < 6 && (placement.pitch != 0 || placement.roll != 0))
        return refused(std::string(SingularOf(objectClass)) + " placements keep no pitch or roll.");
    const ObjectPlacement kept = Wrapped(placement);
    int type = -1;
    TagId newPaletteTag = 0;
    // Classes without a palette keep type -1. A palette entry given as 0 or more is used if it
    // exists. Otherwise kind.tag must be a tag of the class's type class: its existing entry is
    // reused, or else the type becomes the current count and the tag is appended on Do. For
    // example, a 4-entry palette and a new tag give type 4.
    if (CScenario::HasPalette(objectClass)) {
        const int entries = scenario.GetPaletteCount(objectClass);
        if (kind.paletteEntry >= 0) {
            if (kind.paletteEntry >= entries)
                return refused(Format("The palette of %s has no entry %d.", LabelOf(objectClass),
                                      kind.paletteEntry));
            type = kind.paletteEntry;
        } else if (!scenario.IsTagOfClass(kind.tag, CScenario::TypeTagClass(objectClass))) {
            return refused(Format("The map has no %s tag %s.",
                                  ClassText(CScenario::TypeTagClass(objectClass)).c_str(),
                                  TagText(kind.tag).c_str()));
        } else {
            type = scenario.FindPaletteEntry(objectClass, kind.tag);
            if (type < 0) {
                type = entries;
                newPaletteTag = kind.tag;
            }
        }
    }
    // The record is built from the type and the wrapped placement before the class-specific
    // property is stored into it. A refusal below discards it.
    std::vector<uint8_t> record = scenario.NewRecord(objectClass, type, kept);
    switch (objectClass) {
    case ObjectClass::MpEquipment:
        if (!scenario.IsTagOfClass(kind.tag, MakeClass("itmc")))
            return refused("The map has no item collection " + TagText(kind.tag) + ".");
        scenario.StoreProperty(objectClass, record, PlacementProperty::ItemCollection,
                               {kind.tag, 0, 0, 0});
        break;
    case ObjectClass::MpFlags:
        if (auto why = WhyOutOfRange(PlacementProperty::FlagType, {kind.number, 0, 0, 0}))
            return refused(*why);
        scenario.StoreProperty(objectClass, record, PlacementProperty::FlagType,
                               {kind.number, 0, 0, 0});
        break;
    case ObjectClass::PlayerSpawns:
        // The team must fit in a signed 16-bit value, -32768 to 32767.
        if (kind.number < INT16_MIN || kind.number > INT16_MAX)
            return refused(Format("There is no team %d.", kind.number));
        scenario.StoreProperty(objectClass, record, PlacementProperty::Team,
                               {kind.number, 0, 0, 0});
        break;
    default:
        break;
    }
    // newPaletteTag stays 0 unless a palette entry must be appended; Check, Do and Undo all test
    // it that way.
    return std::make_unique<CAddPlacement>(at, std::move(record), newPaletteTag, "Add");
}

EditResult<CAddPlacement> DuplicatePlacement(const CScenario& scenario, PlacementRef object,
                                             const ObjectPlacement& offset) {
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists;
    ObjectPlacement placement = scenario.GetPlacement(object.objectClass, object.index);
    // Only the position is offset; the angles are copied unchanged.
    placement.x += offset.x;
    placement.y += offset.y;
    placement.z += offset.z;
    return CopyPlacementTo(scenario, object, placement);
}

EditResult<CAddPlacement> CopyPlacementTo(const CScenario& scenario, PlacementRef object,
                                          const ObjectPlacement& placement) {
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists;
    return CopyRecordTo(scenario, object.objectClass,
                        scenario.GetRecord(object.objectClass, object.index), placement, object);
}

EditResult<CAddPlacement> CopyRecordTo(const CScenario& scenario, ObjectClass objectClass,
                                       std::vector<uint8_t> record,
                                       const ObjectPlacement& placement,
                                       std::optional<PlacementRef> source) {
    // The copy's place is the end of the list, and a refusal names that place.
    const PlacementRef at{objectClass, scenario.GetObjectCount(objectClass)};
    if (const auto why = WhyPlacementRefused(placement))
        return RefusedFor(at, "The copy cannot be placed there: " + *why);
    // Only the name and the placement are rewritten. Every other byte, including the type, stays
    // the source's, so no palette entry is appended.
    CScenario::ClearName(objectClass, record);
    CScenario::StorePlacement(objectClass, record, placement);
    return std::make_unique<CAddPlacement>(at, std::move(record), 0, "Duplicate", source);
}

EditResult<CDeletePlacement> DeletePlacement(const CScenario& scenario, PlacementRef object) {
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists;
    return std::make_unique<CDeletePlacement>(object,
                                              scenario.GetRecord(object.objectClass, object.index));
}

EditResult<CPropertyEdit> SetPropertyOf(const CScenario& scenario, PlacementRef object,
                                        PlacementProperty property, const PropertyValue& value) {
    if (Outcome exists = CheckExists(scenario, object); !exists)
        return exists;
    // Only the first `values` components are copied and the rest stay zero. Two requests that
    // differ only in unused slots therefore give the same edit.
    PropertyValue kept{};
    for (int i = 0; i < InfoOf(property).values; ++i)
        kept[static_cast<size_t>(i)] = value[static_cast<size_t>(i)];
    std::vector<uint8_t> before = scenario.GetRecord(object.objectClass, object.index);
    std::vector<uint8_t> after = before;
    // The value as it stands already leaves the record's bytes as they are.
    if (scenario.GetProperty(object.objectClass, object.index, property) != kept)
        scenario.StoreProperty(object.objectClass, after, property, kept);
    // before and after are whole records, and they are equal when the value was already set.
    return std::make_unique<CPropertyEdit>(object, property, kept, std::move(before),
                                           std::move(after));
}

} // namespace vexlan
