/*
 * Describes the editable fields of placement records beyond position: for each property its CLI
 * name, column header and value count, which class records hold it at which offset, the range each
 * value must keep, and the names of flag and game type numbers. Text a person types goes through
 * ReadPropertyValue, which parses it with ParsePropertyValue and then checks it with
 * WhyOutOfRange, refusing with a message that names the property. PropertyText turns a value back
 * into that same form. All tables are constant, so every call is a lookup with no shared state.
 */
#include "objects/PlacementProperty.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "common/Format.h"

namespace vexlan {

namespace {

using PP = PlacementProperty;
using OC = ObjectClass;

// InfoOf indexes this vector by the enum's number, so entries must stay in PlacementProperty's
// order, one each. That order is also the column order that AllProperties and PropertiesOf return.
const std::vector<PropertyInfo> kProperties = {
    {PP::Type, "type", "Palette", 1},
    {PP::Team, "team", "Team", 1},
    {PP::GameTypes, "game_types", "Game types", 4},
    {PP::FlagType, "flag_type", "Flag type", 1},
    {PP::Usage, "usage", "Team/usage", 1},
    {PP::SpawnTime, "spawn_time", "Spawn time", 1},
    {PP::ItemCollection, "item_collection", "Item collection", 1},
    {PP::MpTeam, "mp_team", "MP team", 1},
    {PP::MpSpawnFlags, "mp_spawn_flags", "MP spawn flags", 1},
    {PP::RoundsLoaded, "rounds_loaded", "Rounds loaded", 1},
    {PP::RoundsReserved, "rounds_reserved", "Rounds reserved", 1},
};

// The record offsets of the scenario's placement records.
struct ClassField {
    OC objectClass;
    PP property;
    PropertyField field;
};
// FieldOfProperty searches this front to back, so each class and property pair needs one entry. A
// pair that is absent means the class does not hold the property, which is what Holds and
// PropertiesOf report. Type lies at offset 0 in every class that has a palette, matching the int16
// that CScenario::GetType reads there.
constexpr ClassField kFields[] = {
    {OC::Vehicles, PP::Type, {0x00}},         {OC::Scenery, PP::Type, {0x00}},
    {OC::Weapons, PP::Type, {0x00}},          {OC::Equipment, PP::Type, {0x00}},
    {OC::SpDevices, PP::Type, {0x00}},        {OC::Bipeds, PP::Type, {0x00}},
    {OC::Vehicles, PP::MpTeam, {0x58}},       {OC::Vehicles, PP::MpSpawnFlags, {0x5A, false, true}},
    {OC::Weapons, PP::RoundsLoaded, {0x4A}},  {OC::Weapons, PP::RoundsReserved, {0x48}},
    {OC::PlayerSpawns, PP::Team, {0x10}},     {OC::PlayerSpawns, PP::GameTypes, {0x14}},
    {OC::MpFlags, PP::FlagType, {0x10}},      {OC::MpFlags, PP::Usage, {0x12}},
    {OC::MpEquipment, PP::GameTypes, {0x04}}, {OC::MpEquipment, PP::Team, {0x0C}},
    {OC::MpEquipment, PP::SpawnTime, {0x0E}}, {OC::MpEquipment, PP::ItemCollection, {0x50, true}},
};

// As the map format's documentation names them.
const std::vector<ValueName> kFlagTypes = {
    {0, "CTF flag"},      {1, "CTF vehicle"},  {2, "oddball spawn"},
    {3, "race track"},    {4, "race vehicle"}, {5, "vegas bank"},
    {6, "teleport from"}, {7, "teleport to"},  {8, "hill marker"}};
// Entries run from 0 to 14 without gaps, matching the {0, 14} that RangeOf gives GameTypes, so
// every value in range has a name. The flag types likewise cover 0 to 8.
const std::vector<ValueName> kGameTypes = {{0, "none"},
                                           {1, "capture the flag"},
                                           {2, "slayer"},
                                           {3, "oddball"},
                                           {4, "king of the hill"},
                                           {5, "race"},
                                           {6, "terminator"},
                                           {7, "stub"},
                                           {8, "unused (8)"},
                                           {9, "unused (9)"},
                                           {10, "unused (10)"},
                                           {11, "unused (11)"},
                                           {12, "all games"},
                                           {13, "all except capture the flag"},
                                           {14, "all except race and capture the flag"}};

// Searches the list in order. A value not in it, such as 15 for game types, gives "unknown (15)"
// rather than failing.
std::string NameIn(const std::vector<ValueName>& names, int64_t value) {
    for (const ValueName& named : names) {
        if (named.value == value)
            return named.name;
    }
    return Format("unknown (%lld)", static_cast<long long>(value));
}

// What a property takes, for the reason a text is refused.
std::string Expected(PlacementProperty property) {
    const PropertyRange range = RangeOf(property);
    switch (property) {
    case PP::GameTypes:
        return Format("four game types from %lld to %lld joined by commas (such as 2, 12, 0, 0)",
                      static_cast<long long>(range.lowest), static_cast<long long>(range.highest));
    case PP::ItemCollection:
        return "a tag id in hexadecimal (such as 0xE1F20003)";
    default:
        return Format("a whole number from %lld to %lld", static_cast<long long>(range.lowest),
                      static_cast<long long>(range.highest));
    }
}

// Trims spaces at both ends, drops a 0x or 0X prefix in base 16, and accepts the text only when
// strtoll consumes all of it without error. Any failure gives nullopt. Only the space character is
// trimmed.
std::optional<int64_t> ParseNumber(std::string_view text, int base) {
    std::string digits(text);
    while (!digits.empty() && digits.front() == ' ')
        digits.erase(digits.begin());
    while (!digits.empty() && digits.back() == ' ')
        digits.pop_back();
    if (base == 16 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0))
        digits = digits.substr(2);
    // A leading minus in base 16 is refused here, so a negative tag id fails as unreadable text
    // rather than as out of range.
    if (digits.empty() || (base == 16 && digits[0] == '-'))
        return std::nullopt;
    char* end = nullptr;
    // errno is cleared first because strtoll sets it only on failure. An overflowing text, such as
    // twenty nines, sets ERANGE and is refused.
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), &end, base);
    // A character left unread, as in "12a" in base 10, leaves end pointing at it, and the text is
    // refused.
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
}

} // namespace

const std::vector<PropertyInfo>& AllProperties() {
    return kProperties;
}

// The property must be one of the enum's values, since its number is used directly as the index.
const PropertyInfo& InfoOf(PlacementProperty property) {
    return kProperties[static_cast<size_t>(property)];
}

// Matches the CLI name only, not the header: "game_types" finds GameTypes, while "Game types"
// finds nothing.
std::optional<PlacementProperty> PropertyNamed(std::string_view name) {
    for (const PropertyInfo& info : kProperties) {
        if (name == info.name)
            return info.property;
    }
    return std::nullopt;
}

// Filters the column order through kFields. For MpEquipment this yields Team, GameTypes, SpawnTime
// and ItemCollection.
std::vector<PlacementProperty> PropertiesOf(ObjectClass objectClass) {
    std::vector<PlacementProperty> held;
    for (const PropertyInfo& info : kProperties) {
        if (Holds(objectClass, info.property))
            held.push_back(info.property);
    }
    return held;
}

bool Holds(ObjectClass objectClass, PlacementProperty property) {
    return FieldOfProperty(objectClass, property).has_value();
}

std::optional<PropertyField> FieldOfProperty(ObjectClass objectClass, PlacementProperty property) {
    for (const ClassField& entry : kFields) {
        if (entry.objectClass == objectClass && entry.property == property)
            return entry.field;
    }
    return std::nullopt;
}

// The bounds apply to each value separately, so all four game types must lie between 0 and 14.
// Type allows -1 for none, but its palette limit depends on the map and is not checked here. Team,
// Usage and MpTeam fall to the default signed 16-bit range. MpSpawnFlags takes the unsigned 16-bit
// range, and ItemCollection a 32-bit tag id.
PropertyRange RangeOf(PlacementProperty property) {
    switch (property) {
    case PP::Type:
        return {-1, INT16_MAX}; // and within the palette
    case PP::FlagType:
        return {0, 8};
    case PP::GameTypes:
        return {0, 14};
    case PP::SpawnTime:
    case PP::RoundsLoaded:
    case PP::RoundsReserved:
        return {0, INT16_MAX}; // counts and seconds: never below none
    case PP::MpSpawnFlags:
        return {0, UINT16_MAX};
    case PP::ItemCollection:
        return {0, UINT32_MAX};
    default:
        return {INT16_MIN, INT16_MAX};
    }
}

// The static empty list lets every other property return a reference that outlives the call.
const std::vector<ValueName>& NamedValuesOf(PlacementProperty property) {
    static const std::vector<ValueName> kNone;
    if (property == PP::FlagType)
        return kFlagTypes;
    return property == PP::GameTypes ? kGameTypes : kNone;
}

std::string GameTypeName(int64_t type) {
    return NameIn(kGameTypes, type);
}

std::string FlagTypeName(int64_t type) {
    return NameIn(kFlagTypes, type);
}

// Checks only the first info.values entries and reports the first one out of range. For game
// types, "2, 15, 0, 0" gives "There is no game type 15: game types are 0 to 14." For other
// properties the message names the header and the range but not the value.
std::optional<std::string> WhyOutOfRange(PlacementProperty property, const PropertyValue& value) {
    const PropertyInfo& info = InfoOf(property);
    const PropertyRange range = RangeOf(property);
    for (int i = 0; i < info.values; ++i) {
        const int64_t v = value[static_cast<size_t>(i)];
        if (v >= range.lowest && v <= range.highest)
            continue;
        if (property == PP::GameTypes)
            return Format("There is no game type %lld: game types are %lld to %lld.",
                          static_cast<long long>(v), static_cast<long long>(range.lowest),
                          static_cast<long long>(range.highest));
        if (property == PP::FlagType)
            return Format("There is no flag type %lld: flag types are %lld to %lld.",
                          static_cast<long long>(v), static_cast<long long>(range.lowest),
                          static_cast<long long>(range.highest));
        return Format("%s must be from %lld to %lld.", info.header,
                      static_cast<long long>(range.lowest), static_cast<long long>(range.highest));
    }
    return std::nullopt;
}

// ItemCollection prints as 0x followed by eight uppercase hex digits, so 26 reads "0x0000001A".
// Other properties join their values with ", ", so {2, 12, 0, 0} gives "2, 12, 0, 0".
std::string PropertyText(PlacementProperty property, const PropertyValue& value) {
    if (property == PlacementProperty::ItemCollection)
        return Format("0x%08X", static_cast<unsigned>(value[0]));
    std::string text = std::to_string(value[0]);
    for (int i = 1; i < InfoOf(property).values; ++i)
        text += ", " + std::to_string(value[static_cast<size_t>(i)]);
    return text;
}

// Splits the text at commas and needs exactly values - 1 of them: a comma must follow every value
// but the last and must not follow the last. For game types, "2, 12, 0" finds no comma after the
// third value and fails. For a single-value property, "5, 6" fails on its comma. Entries past the
// count stay 0.
std::optional<PropertyValue> ParsePropertyValue(PlacementProperty property, std::string_view text) {
    PropertyValue value{};
    const int count = InfoOf(property).values;
    const int base = property == PlacementProperty::ItemCollection ? 16 : 10;
    size_t start = 0;
    for (int i = 0; i < count; ++i) {
        const size_t comma = text.find(',', start);
        const bool last = i == count - 1;
        if (last != (comma == std::string_view::npos))
            return std::nullopt;
        const auto number = ParseNumber(text.substr(start, last ? text.npos : comma - start), base);
        if (!number)
            return std::nullopt;
        value[static_cast<size_t>(i)] = *number;
        // On the last pass comma is npos, so start wraps around, but the loop ends before start is
        // read again.
        start = comma + 1;
    }
    return value;
}

// Parsing comes before the range check. Unreadable text gets the Expected message, and readable
// text out of range gets WhyOutOfRange's message. Both refusals carry the property's CLI name. For
// example, "abc" typed for spawn time gives: Spawn time takes a whole number from 0 to 32767, not
// "abc".
Result<PropertyValue> ReadPropertyValue(PlacementProperty property, std::string_view text) {
    const PropertyInfo& info = InfoOf(property);
    const auto value = ParsePropertyValue(property, text);
    if (!value)
        return Outcome::Refused(OutcomeKind::RefusedValue,
                                Format("%s takes %s, not \"%s\".", info.header,
                                       Expected(property).c_str(), std::string(text).c_str()),
                                info.name);
    if (auto why = WhyOutOfRange(property, *value))
        return Outcome::Refused(OutcomeKind::RefusedValue, *why, info.name);
    return *value;
}

} // namespace vexlan
