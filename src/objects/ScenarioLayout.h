#pragma once

// Where the scenario keeps each class's placements: shared by the files of CScenario only.

#include <cstdint>
#include <vector>

#include "objects/ObjectClass.h"

namespace vexlan {

inline constexpr uint32_t kScenarioHeaderSize = 0x5B0;
inline constexpr uint32_t kPaletteEntrySize = 48;
inline constexpr uint32_t kBspListRef = 0x5A4;
inline constexpr uint32_t kBspEntrySize = 32;
inline constexpr uint32_t kSkiesRef = 0x30;
inline constexpr uint32_t kSkySize = 16; // a tag reference
inline constexpr uint32_t kMpEquipmentItemId = 0x5C;
inline constexpr uint32_t kObjectNameIndex = 0x02;
inline constexpr int kNoPalette = -1;

// What Save writes over the records a delete left behind the end of a block that cannot move (an
// Xbox map cannot grow): a later open sees the room it left and takes the next record there. The
// game reads no record past a block's count; no record the game wrote reads like this.
inline constexpr char kFreedSlotMark[] = "Vexlan freed slot";

// The bytes of one freed record of `recordSize` bytes: the mark, repeated.
inline std::vector<uint8_t> FreedSlot(uint32_t recordSize) {
    std::vector<uint8_t> slot(recordSize);
    for (uint32_t i = 0; i < recordSize; ++i)
        slot[i] = static_cast<uint8_t>(kFreedSlotMark[i % (sizeof kFreedSlotMark - 1)]);
    return slot;
}

// Where each class lives in the scenario and which bytes of a record are its placement.
struct ClassLayout {
    ObjectClass objectClass;
    uint32_t instanceRef;
    uint32_t recordSize;
    int paletteRef;
    uint32_t placementAt;
    int keptFields; // x, y, z, yaw, pitch, roll; or x, y, z and a facing
    const char* what;
};

// In load order.
inline constexpr ClassLayout kLayouts[] = {
    {ObjectClass::Bipeds, 0x228, 120, 0x234, 0x08, 6, "biped instances"},
    {ObjectClass::Vehicles, 0x240, 120, 0x24C, 0x08, 6, "vehicle instances"},
    {ObjectClass::Scenery, 0x210, 72, 0x21C, 0x08, 6, "scenery instances"},
    {ObjectClass::Weapons, 0x270, 92, 0x27C, 0x08, 6, "weapon instances"},
    // Equipment records have room for pitch and roll, but the game keeps none: Save writes the
    // first four fields only.
    {ObjectClass::Equipment, 0x258, 40, 0x264, 0x08, 4, "equipment instances"},
    {ObjectClass::SpDevices, 0x294, 64, 0x2A0, 0x08, 6, "device instances"},
    {ObjectClass::PlayerSpawns, 0x354, 52, kNoPalette, 0x00, 4, "player spawns"},
    {ObjectClass::MpFlags, 0x378, 148, kNoPalette, 0x00, 4, "multiplayer flags"},
    {ObjectClass::MpEquipment, 0x384, 144, kNoPalette, 0x40, 4, "multiplayer equipment"},
};

constexpr const ClassLayout* LayoutOf(ObjectClass objectClass) {
    for (const ClassLayout& layout : kLayouts) {
        if (layout.objectClass == objectClass)
            return &layout;
    }
    return nullptr;
}

} // namespace vexlan
