#pragma once

#include <array>
#include <cstdint>

namespace vexlan {

// The edit modes, which are also the object classes of the scenario's tables.
namespace objectclass {
inline constexpr int kNone = 0;
inline constexpr int kBspMeshInfo = 1;
inline constexpr int kVehicles = 2;
inline constexpr int kScenery = 3;
inline constexpr int kWeapons = 4;
inline constexpr int kPlayerSpawns = 5;
inline constexpr int kMpFlags = 6;
inline constexpr int kMpEquipment = 7;
inline constexpr int kEquipment = 8;
inline constexpr int kSpDevices = 9;
inline constexpr int kBipeds = 10;
inline constexpr int kCount = 11;
} // namespace objectclass

inline constexpr std::array<const char*, objectclass::kCount> kObjectClassNames = {
    "None",         "BSP Mesh Info", "Vehicles",  "Scenery",    "Weapons", "Player Spawns",
    "MP Flags",     "MP Equipment",  "Equipment", "SP Devices", "Bipeds"};

// Where an object stands and how it is turned; angles in radians.
struct ObjectPlacement {
    float x = 0, y = 0, z = 0;
    float yaw = 0, pitch = 0, roll = 0;
};

} // namespace vexlan
