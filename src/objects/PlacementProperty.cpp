#include "objects/PlacementProperty.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "common/Format.h"

namespace vexlan {

namespace {

using PP = PlacementProperty;
using OC = ObjectClass;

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

constexpr const char* kFlagTypes[] = {"CTF flag",      "CTF vehicle",  "oddball spawn",
                                      "race track",    "race vehicle", "vegas bank",
                                      "teleport from", "teleport to",  "hill marker"};

std::optional<int64_t> ParseNumber(std::string_view text, int base) {
    std::string digits(text);
    while (!digits.empty() && digits.front() == ' ')
        digits.erase(digits.begin());
    while (!digits.empty() && digits.back() == ' ')
        digits.pop_back();
    if (base == 16 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0))
        digits = digits.substr(2);
    if (digits.empty() || (base == 16 && digits[0] == '-'))
        return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(digits.c_str(), &end, base);
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
}

} // namespace

const std::vector<PropertyInfo>& AllProperties() {
    return kProperties;
}

const PropertyInfo& InfoOf(PlacementProperty property) {
    return kProperties[static_cast<size_t>(property)];
}

std::optional<PlacementProperty> PropertyNamed(std::string_view name) {
    for (const PropertyInfo& info : kProperties) {
        if (name == info.name)
            return info.property;
    }
    return std::nullopt;
}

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

PropertyRange RangeOf(PlacementProperty property) {
    switch (property) {
    case PP::Type:
        return {-1, INT16_MAX}; // and within the palette
    case PP::FlagType:
        return {0, 8};
    case PP::GameTypes:
    case PP::SpawnTime:
        return {0, INT16_MAX};
    case PP::MpSpawnFlags:
        return {0, UINT16_MAX};
    case PP::ItemCollection:
        return {0, UINT32_MAX};
    default:
        return {INT16_MIN, INT16_MAX};
    }
}

std::string GameTypeName(int64_t type) {
    switch (type) {
    case 0:
        return "none";
    case 1:
        return "capture the flag";
    case 2:
        return "slayer";
    case 3:
        return "oddball";
    case 4:
        return "king of the hill";
    case 5:
        return "race";
    case 12:
        return "all";
    default:
        return Format("unknown (%lld)", static_cast<long long>(type));
    }
}

std::string FlagTypeName(int64_t type) {
    if (type >= 0 && type < static_cast<int64_t>(std::size(kFlagTypes)))
        return kFlagTypes[type];
    return Format("unknown (%lld)", static_cast<long long>(type));
}

std::string PropertyText(PlacementProperty property, const PropertyValue& value) {
    if (property == PlacementProperty::ItemCollection)
        return Format("0x%08X", static_cast<unsigned>(value[0]));
    std::string text = std::to_string(value[0]);
    for (int i = 1; i < InfoOf(property).values; ++i)
        text += ", " + std::to_string(value[static_cast<size_t>(i)]);
    return text;
}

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
        start = comma + 1;
    }
    return value;
}

} // namespace vexlan
