// The Selection Info text of a picked object or submesh.
#include "bsp/BspManager.h"
#include "common/Bytes.h"
#include "common/Format.h"
#include "map/TagRelations.h"
#include "objects/Model.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace oc = objectclass;

namespace {
// 180 divided by pi.
constexpr float kDegreesPerRadian = 57.29578f;
const char* const kHyphenLine = "------------------------------------------------------\r\n";
// Indexed by the flag type stored at offset 0x10 of a multiplayer flag record.
constexpr std::array<const char*, 9> kMpFlagTypeNames = {
    "CTF - Flag",   "unknown (1)",     "Oddball Spawn",        "Rally Flag", "unknown (4)",
    "unknown (5)",  "Teleport Origin", "Teleport Destination", "Hill"};
} // namespace

// Out-of-table types read as "unknown (n)".
std::string CScenario::MpFlagTypeName(uint32_t type) {
    if (type < kMpFlagTypeNames.size())
        return kMpFlagTypeNames[type];
    return Format("unknown (%u)", type);
}

// The PC model is used when GetModels gives both kinds. With neither, the text is empty.
std::string CScenario::GetModelInfoText(int objectClass, int index) const {
    // Either layout may answer, whichever the map version gave the object.
    CPcModel* pc = nullptr;
    CXboxModel* xbox = nullptr;
    GetModels(objectClass, index, pc, xbox);
    if (pc != nullptr)
        return pc->GetInfoText();
    if (xbox != nullptr)
        return xbox->GetInfoText();
    return {};
}

// The BSP mesh info comes from bsps_, taking index as the mesh index, and gets no placement lines.
// A palette class whose record has a negative type gives nullopt.
std::optional<std::string> CScenario::SelectionInfoText(int objectClass, int index) const {
    std::string text;
    if (objectClass != oc::kBspMeshInfo) {
        ObjectPlacement p;
        GetPlacement(objectClass, index, p);
        text += Format("Object %d out of %d objects (0-based index)\r\n", index, GetObjectCount(objectClass));
        text += Format("Object Location: %.3f, %.3f, %.3f\r\n", p.x, p.y, p.z);
        text += kHyphenLine;
        text += Format("Object Rotation (radians):  Yaw= %.3f Pitch=%.3f Roll= %.3f\r\n", p.yaw, p.pitch, p.roll);
        text += Format("Object Rotation (degrees):  Yaw= %.3f Pitch=%.3f Roll= %.3f\r\n", p.yaw * kDegreesPerRadian,
                       p.pitch * kDegreesPerRadian, p.roll * kDegreesPerRadian);
        text += kHyphenLine;
        text += GetModelInfoText(objectClass, index);
    }
    // Flags add their type name and the word at 0x12. Palette classes and multiplayer equipment
    // add their tag's info, the latter reading the item tag id at 0x5C. Other classes add nothing.
    switch (objectClass) {
    case oc::kMpFlags: {
        const uint8_t* record = Record(objectClass, index);
        if (record != nullptr)
            text += Format("%s  #%d", MpFlagTypeName(LoadAt<uint16_t>(record, 0x10)).c_str(),
                           LoadAt<uint16_t>(record, 0x12));
        break;
    }
    case oc::kVehicles:
    case oc::kScenery:
    case oc::kWeapons:
    case oc::kEquipment:
    case oc::kSpDevices:
    case oc::kBipeds:
        if (TypeOf(objectClass, index) < 0)
            return std::nullopt;
        text += tags_.TagInfoText(PaletteTag(objectClass, index));
        break;
    case oc::kMpEquipment: {
        const uint8_t* record = Record(objectClass, index);
        if (record != nullptr)
            text += tags_.TagInfoText(LoadAt<uint32_t>(record, 0x5C));
        break;
    }
    // The mesh text follows whatever came before, which for this class is nothing.
    case oc::kBspMeshInfo: text += bsps_.GetMeshInfo(index); break;
    default: break;
    }
    return text;
}

} // namespace vexlan
