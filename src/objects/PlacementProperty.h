#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Outcome.h"
#include "objects/ObjectClass.h"

namespace vexlan {

// The values of a placement record beyond where it stands: what people choose in the Placements
// pane and `vexlan-cli set` names. Each is a field the record holds and Save writes.
enum class PlacementProperty {
    Type,           // palette index of object placements (-1 none)
    Team,           // player spawns: team index; netgame equipment: team
    GameTypes,      // player spawns, netgame equipment: four game types
    FlagType,       // netgame flags: what the flag marks (0 to 8)
    Usage,          // netgame flags: team or usage index
    SpawnTime,      // netgame equipment: seconds
    ItemCollection, // netgame equipment: the item collection's tag id (0 none)
    MpTeam,         // vehicles: multiplayer team
    MpSpawnFlags,   // vehicles: multiplayer spawn flags
    RoundsLoaded,   // weapons
    RoundsReserved, // weapons
};

// Four numbers for the game types, one for every other property.
using PropertyValue = std::array<int64_t, 4>;

struct PropertyInfo {
    PlacementProperty property;
    const char* name;   // as `vexlan-cli set` and `objects` name it
    const char* header; // as the Placements pane's column names it
    int values;         // 1, or 4 for the game types
};

// Every property, in the order of the pane's columns.
const std::vector<PropertyInfo>& AllProperties();
const PropertyInfo& InfoOf(PlacementProperty property);
std::optional<PlacementProperty> PropertyNamed(std::string_view name);
// The properties a class's records hold, in column order.
std::vector<PlacementProperty> PropertiesOf(ObjectClass objectClass);
bool Holds(ObjectClass objectClass, PlacementProperty property);

// Where the property lies in a class's record and how: a 16-bit signed field per value, or a tag
// reference (the item collection). Nothing for a class that does not hold it.
struct PropertyField {
    uint32_t offset = 0;
    bool tagReference = false;
    bool bits = false; // 16 flags, read unsigned
};
// The values a property's field can hold: [lowest, highest] per value.
struct PropertyRange {
    int64_t lowest;
    int64_t highest;
};
PropertyRange RangeOf(PlacementProperty property);
std::optional<PropertyField> FieldOfProperty(ObjectClass objectClass, PlacementProperty property);

// The game types and flag types by number, as people read them: the one list of their names,
// which the pane's cells and lists and vexlan-cli's `set --help` and `objects` all say.
struct ValueName {
    int64_t value;
    const char* name;
};
// The named values of a property (empty for a property of plain numbers).
const std::vector<ValueName>& NamedValuesOf(PlacementProperty property);
// "capture the flag", "race track"; "unknown (N)" for a number outside the list.
std::string GameTypeName(int64_t type);
std::string FlagTypeName(int64_t type);
// Why the value is none the property's field can hold (out of its range, or not a number of its
// list), naming the field and its range; nothing when it is one. Palette entries and item
// collections also depend on the map: see WhyPropertyRefused.
std::optional<std::string> WhyOutOfRange(PlacementProperty property, const PropertyValue& value);
// "2, 12, 0, 0" for the game types, the number otherwise (tag ids in hexadecimal).
std::string PropertyText(PlacementProperty property, const PropertyValue& value);
// The text a person typed (numbers separated by commas for the game types; a hexadecimal tag id,
// with or without 0x, for the item collection); nothing when it cannot be read.
std::optional<PropertyValue> ParsePropertyValue(PlacementProperty property, std::string_view text);
// The same, within the property's range, or why the text is no value of the property.
Result<PropertyValue> ReadPropertyValue(PlacementProperty property, std::string_view text);

} // namespace vexlan
