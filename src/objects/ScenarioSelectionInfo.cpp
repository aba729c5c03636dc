// The Selection Info texts of the scenario's objects and of BSP submeshes.
#include "common/Bytes.h"
#include "common/Format.h"
#include "format/TagRelations.h"
#include "objects/Model.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace {
// 180 divided by pi.
constexpr float kDegreesPerRadian = 57.29578f;
const char* const kHyphenLine = "------------------------------------------------------\r\n";
// Indexed by the flag type stored at offset 0x10 of a multiplayer flag record.
constexpr std::array<const char*, 9> kMpFlagTypeNames = {
    "CTF - Flag",  "unknown (1)",     "Oddball Spawn",        "Rally Flag", "unknown (4)",
    "unknown (5)", "Teleport Origin", "Teleport Destination", "Hill"};
} // namespace

// Types past the table are spelled out, so 12 gives "unknown (12)".
std::string CScenario::MpFlagTypeName(uint32_t type) {
    if (type < kMpFlagTypeNames.size())
        return kMpFlagTypeNames[type];
    return Format("unknown (%u)", type);
}

// Multiplayer equipment holds its item tag id at 0x5C, the offset kMpEquipmentItemId names,
// instead of a palette index. It returns 0 when no record exists at that index.
TagId CScenario::GetTypeTag(ObjectClass objectClass, int index) const {
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr)
        return 0;
    if (objectClass == ObjectClass::MpEquipment)
        return LoadAt<uint32_t>(record, 0x5C);
    return GetPaletteTag(objectClass, index);
}

// Flags are named by their type field, not a tag. Other classes give an empty name when they have
// no type tag.
std::string CScenario::GetTypeName(ObjectClass objectClass, int index) const {
    const uint8_t* record = Record(objectClass, index);
    if (record != nullptr && objectClass == ObjectClass::MpFlags)
        return MpFlagTypeName(LoadAt<uint16_t>(record, 0x10));
    const TagId type = GetTypeTag(objectClass, index);
    return type != 0 ? tags_.TagNameOf(type) : std::string();
}

std::string CScenario::GetModelInfoText(ObjectClass objectClass, int index) const {
    const CModel* model = GetModel(objectClass, index);
    return model != nullptr ? model->GetInfoText() : std::string();
}

// Returns nullopt only for a palette class whose record has a negative type. For a BSP mesh the
// text here stays empty.
std::optional<std::string> CScenario::GetSelectionInfoText(ObjectClass objectClass,
                                                           int index) const {
    std::string text;
    if (objectClass != ObjectClass::BspMeshInfo) {
        const ObjectPlacement p = GetPlacement(objectClass, index);
        text += Format("Object %d out of %d objects (0-based index)\r\n", index,
                       GetObjectCount(objectClass));
        text += Format("Object Location: %.3f, %.3f, %.3f\r\n", p.x, p.y, p.z);
        text += kHyphenLine;
        text += Format("Object Rotation (radians):  Yaw= %.3f Pitch=%.3f Roll= %.3f\r\n", p.yaw,
                       p.pitch, p.roll);
        text += Format("Object Rotation (degrees):  Yaw= %.3f Pitch=%.3f Roll= %.3f\r\n",
                       p.yaw * kDegreesPerRadian, p.pitch * kDegreesPerRadian,
                       p.roll * kDegreesPerRadian);
        text += kHyphenLine;
        text += GetModelInfoText(objectClass, index);
    }
    // Adds a last line for the class: the flag type and the word at 0x12, or the type tag's info.
    switch (objectClass) {
    case ObjectClass::MpFlags: {
        const uint8_t* record = Record(objectClass, index);
        if (record != nullptr)
            text += Format("%s  #%d", MpFlagTypeName(LoadAt<uint16_t>(record, 0x10)).c_str(),
                           LoadAt<uint16_t>(record, 0x12));
        break;
    }
    case ObjectClass::Vehicles:
    case ObjectClass::Scenery:
    case ObjectClass::Weapons:
    case ObjectClass::Equipment:
    case ObjectClass::SpDevices:
    case ObjectClass::Bipeds:
        if (GetType(objectClass, index) < 0)
            return std::nullopt;
        text += tags_.TagInfoText(GetPaletteTag(objectClass, index));
        break;
    case ObjectClass::MpEquipment: {
        const uint8_t* record = Record(objectClass, index);
        if (record != nullptr)
            text += tags_.TagInfoText(LoadAt<uint32_t>(record, 0x5C));
        break;
    }
    case ObjectClass::BspMeshInfo: // the caller's: it knows which BSP is shown
    case ObjectClass::None:
    case ObjectClass::PlayerSpawns:
        break;
    }
    return text;
}

} // namespace vexlan
