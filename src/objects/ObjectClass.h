#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vexlan {

// The edit modes, which are also the object classes of the scenario's tables.
enum class ObjectClass : int32_t {
    None,
    BspMeshInfo,
    Vehicles,
    Scenery,
    Weapons,
    PlayerSpawns,
    MpFlags,
    MpEquipment,
    Equipment,
    SpDevices,
    Bipeds,
};

struct ObjectClassInfo {
    ObjectClass value;
    const char* label; // the Edit page's mode text
};

// Every class in order; the tool panel, the command-line tool and the tests all use this table.
inline constexpr std::array<ObjectClassInfo, 11> kObjectClasses = {{
    {ObjectClass::None, "None"},
    {ObjectClass::BspMeshInfo, "BSP Mesh Info"},
    {ObjectClass::Vehicles, "Vehicles"},
    {ObjectClass::Scenery, "Scenery"},
    {ObjectClass::Weapons, "Weapons"},
    {ObjectClass::PlayerSpawns, "Player Spawns"},
    {ObjectClass::MpFlags, "MP Flags"},
    {ObjectClass::MpEquipment, "MP Equipment"},
    {ObjectClass::Equipment, "Equipment"},
    {ObjectClass::SpDevices, "SP Devices"},
    {ObjectClass::Bipeds, "Bipeds"},
}};
inline constexpr size_t kObjectClassCount = kObjectClasses.size();

// The classes that have placements in the scenario, Vehicles to Bipeds.
inline constexpr std::array<ObjectClass, 9> kPlacedClasses = {
    ObjectClass::Vehicles,     ObjectClass::Scenery,   ObjectClass::Weapons,
    ObjectClass::PlayerSpawns, ObjectClass::MpFlags,   ObjectClass::MpEquipment,
    ObjectClass::Equipment,    ObjectClass::SpDevices, ObjectClass::Bipeds};

constexpr size_t IndexOf(ObjectClass objectClass) {
    return static_cast<size_t>(objectClass);
}
constexpr const char* LabelOf(ObjectClass objectClass) {
    return kObjectClasses[IndexOf(objectClass)].label;
}
constexpr bool IsPlaced(ObjectClass objectClass) {
    return objectClass >= ObjectClass::Vehicles && objectClass <= ObjectClass::Bipeds;
}

// Where an object stands and how it is turned; angles in radians.
struct ObjectPlacement {
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0, roll = 0;
    bool operator==(const ObjectPlacement&) const = default;
};

} // namespace vexlan
