#include "objects/Scenario.h"

#include "common/Bytes.h"
#include "objects/ModelManager.h"

namespace vexlan {

namespace {
constexpr uint32_t kScenarioHeaderSize = 0x5B0;
constexpr uint32_t kPaletteEntrySize = 48;
constexpr uint32_t kBspListRef = 0x5A4;
constexpr uint32_t kMpEquipmentItemId = 0x5C;
constexpr int kNoPalette = -1;
} // namespace

// Where each class lives in the scenario and which bytes of a record are its placement.
struct ClassLayout {
    ObjectClass objectClass;
    uint32_t instanceRef;
    uint32_t recordSize;
    int paletteRef;
    uint32_t placementAt;
    bool sixFields; // x, y, z, yaw, pitch, roll; otherwise x, y, z, facing
    uint32_t savedBytes;
    const char* what;
};

namespace {
// In load order.
constexpr ClassLayout kLayouts[] = {
    {ObjectClass::Bipeds, 0x228, 120, 0x234, 0x08, true, 24, "biped instances"},
    {ObjectClass::Vehicles, 0x240, 120, 0x24C, 0x08, true, 24, "vehicle instances"},
    {ObjectClass::Scenery, 0x210, 72, 0x21C, 0x08, true, 24, "scenery instances"},
    {ObjectClass::Weapons, 0x270, 92, 0x27C, 0x08, true, 24, "weapon instances"},
    {ObjectClass::Equipment, 0x258, 40, 0x264, 0x08, true, 16, "equipment instances"},
    {ObjectClass::SpDevices, 0x294, 64, 0x2A0, 0x08, true, 24, "device instances"},
    {ObjectClass::PlayerSpawns, 0x354, 52, kNoPalette, 0x00, false, 16, "player spawns"},
    {ObjectClass::MpFlags, 0x378, 148, kNoPalette, 0x00, false, 16, "multiplayer flags"},
    {ObjectClass::MpEquipment, 0x384, 144, kNoPalette, 0x40, false, 16, "multiplayer equipment"},
};

const ClassLayout* LayoutOf(ObjectClass objectClass) {
    for (const ClassLayout& layout : kLayouts) {
        if (layout.objectClass == objectClass)
            return &layout;
    }
    return nullptr;
}
} // namespace

void CScenario::Clear() {
    for (ScenarioObjectTable& table : tables_)
        table = ScenarioObjectTable{};
    bspList_ = {};
    loaded_ = false;
}

void CScenario::Load(uint32_t metaOffset) {
    Clear();
    const CMapReader& reader = map_.Reader();
    uint8_t header[kScenarioHeaderSize];
    if (!reader.Read(metaOffset, header, sizeof header)) {
        reader.ReportSkipped("scenario header", metaOffset, 1, kScenarioHeaderSize);
        return;
    }
    loaded_ = true;
    for (const ClassLayout& layout : kLayouts)
        LoadTable(layout, header);
    bspList_ = {LoadAt<uint32_t>(header, kBspListRef + kBlockRefPointer) - map_.Magic(),
                LoadAt<int32_t>(header, kBspListRef + kBlockRefCount)};
}

void CScenario::LoadTable(const ClassLayout& layout, const uint8_t* header) {
    const CMapReader& reader = map_.Reader();
    const uint32_t magic = map_.Magic();
    ScenarioObjectTable& table = tables_[IndexOf(layout.objectClass)];
    const uint32_t offset = LoadAt<uint32_t>(header, layout.instanceRef + kBlockRefPointer) - magic;
    const int32_t count = LoadAt<int32_t>(header, layout.instanceRef + kBlockRefCount);
    reader.ReadBlock(offset, count, layout.recordSize, table.records, layout.what);
    table.blockOffset = offset;
    table.count = static_cast<int32_t>(table.records.size() / layout.recordSize);

    std::vector<TagId> ids;
    if (layout.paletteRef != kNoPalette) {
        const uint32_t paletteAt = static_cast<uint32_t>(layout.paletteRef);
        reader.ReadBlock(LoadAt<uint32_t>(header, paletteAt + kBlockRefPointer) - magic,
                         LoadAt<int32_t>(header, paletteAt + kBlockRefCount), kPaletteEntrySize,
                         table.palette, "object palette");
        for (size_t j = 0; j < table.palette.size() / kPaletteEntrySize; ++j)
            ids.push_back(
                LoadAt<uint32_t>(table.palette.data(), j * kPaletteEntrySize + kTagRefId));
    } else if (layout.objectClass == ObjectClass::MpEquipment) {
        for (int32_t i = 0; i < table.count; ++i)
            ids.push_back(
                LoadAt<uint32_t>(Record(ObjectClass::MpEquipment, i), kMpEquipmentItemId));
    }
    LookUpModels(table, ids);
}

void CScenario::LookUpModels(ScenarioObjectTable& table, const std::vector<TagId>& ids) {
    for (TagId id : ids) {
        table.pcModels.push_back(tags_.GetPcModel(id));
        table.xboxModels.push_back(tags_.GetXboxModel(id));
    }
}

const uint8_t* CScenario::Record(ObjectClass objectClass, int index) const {
    const ClassLayout* layout = LayoutOf(objectClass);
    if (layout == nullptr || index < 0 || index >= GetObjectCount(objectClass))
        return nullptr;
    return Table(objectClass).records.data() + static_cast<size_t>(index) * layout->recordSize;
}

uint32_t CScenario::BlockOffset(ObjectClass objectClass) const {
    return LayoutOf(objectClass) != nullptr ? Table(objectClass).blockOffset : 0;
}

uint32_t CScenario::RecordSize(ObjectClass objectClass) {
    const ClassLayout* layout = LayoutOf(objectClass);
    return layout != nullptr ? layout->recordSize : 0;
}

int CScenario::SavedFieldCount(ObjectClass objectClass) {
    const ClassLayout* layout = LayoutOf(objectClass);
    return layout != nullptr ? static_cast<int>(layout->savedBytes / sizeof(float)) : 0;
}

int32_t CScenario::GetObjectCount(ObjectClass objectClass) const {
    if (IndexOf(objectClass) >= kObjectClassCount)
        return 0;
    return Table(objectClass).count;
}

void CScenario::GetPlacement(ObjectClass objectClass, int index, ObjectPlacement& out) const {
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr)
        return;
    const ClassLayout& layout = *LayoutOf(objectClass);
    const uint8_t* at = record + layout.placementAt;
    out = {LoadAt<float>(at, 0),
           LoadAt<float>(at, 4),
           LoadAt<float>(at, 8),
           LoadAt<float>(at, 12),
           0,
           0};
    if (layout.sixFields && objectClass != ObjectClass::Equipment) {
        out.pitch = LoadAt<float>(at, 16);
        out.roll = LoadAt<float>(at, 20);
    }
}

void CScenario::MovePlacement(ObjectClass objectClass, int index, const ObjectPlacement& delta) {
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr)
        return;
    const ClassLayout& layout = *LayoutOf(objectClass);
    uint8_t* at = const_cast<uint8_t*>(record) + layout.placementAt;
    const float deltas[6] = {delta.x, delta.y, delta.z, delta.yaw, delta.pitch, delta.roll};
    const int fields = layout.sixFields ? 6 : 4;
    for (int f = 0; f < fields; ++f)
        StoreAt<float>(at, f * 4u, LoadAt<float>(at, f * 4u) + deltas[f]);
}

ObjectPlacement CScenario::EditedPlacement(ObjectClass objectClass, int index) const {
    const uint8_t* record = Record(objectClass, index);
    float fields[6] = {};
    if (record != nullptr) {
        const ClassLayout& layout = *LayoutOf(objectClass);
        for (int f = 0; f < (layout.sixFields ? 6 : 4); ++f)
            fields[f] = LoadAt<float>(record + layout.placementAt, f * 4u);
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

void CScenario::SetEditedPlacement(ObjectClass objectClass, int index,
                                   const ObjectPlacement& placement) {
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr)
        return;
    const ClassLayout& layout = *LayoutOf(objectClass);
    uint8_t* at = const_cast<uint8_t*>(record) + layout.placementAt;
    const float fields[6] = {placement.x,   placement.y,     placement.z,
                             placement.yaw, placement.pitch, placement.roll};
    for (int f = 0; f < (layout.sixFields ? 6 : 4); ++f)
        StoreAt<float>(at, f * 4u, fields[f]);
}

int CScenario::TypeOf(ObjectClass objectClass, int index) const {
    const ClassLayout* layout = LayoutOf(objectClass);
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr || layout->paletteRef == kNoPalette)
        return -1;
    const int type = LoadAt<int16_t>(record, 0);
    // A type outside its palette is no type at all.
    const size_t paletteCount = Table(objectClass).pcModels.size();
    return type >= 0 && static_cast<size_t>(type) < paletteCount ? type : -1;
}

TagId CScenario::PaletteTag(ObjectClass objectClass, int index) const {
    const int type = TypeOf(objectClass, index);
    if (type < 0)
        return 0;
    return LoadAt<uint32_t>(Table(objectClass).palette.data(),
                            static_cast<size_t>(type) * kPaletteEntrySize + kTagRefId);
}

const CModel* CScenario::GetModel(ObjectClass objectClass, int index) const {
    int slot = -1;
    if (objectClass == ObjectClass::MpEquipment)
        slot = Record(objectClass, index) ? index : -1;
    else
        slot = TypeOf(objectClass, index);
    if (slot < 0)
        return nullptr;
    const ScenarioObjectTable& table = Table(objectClass);
    switch (map_.Layout()) {
    case MapLayout::Pc:
        return models_.PcModel(table.pcModels[static_cast<size_t>(slot)]);
    case MapLayout::Xbox:
        return models_.XboxModel(table.xboxModels[static_cast<size_t>(slot)]);
    case MapLayout::None:
        return nullptr;
    }
    return nullptr;
}

bool CScenario::SaveChanges() {
    if (!loaded_)
        return true; // a map without a scenario has nothing to write
    CMapReader& reader = map_.Reader();
    bool written = true;
    for (ObjectClass objectClass : kPlacedClasses) {
        const ClassLayout& layout = *LayoutOf(objectClass);
        const ScenarioObjectTable& table = Table(objectClass);
        for (int32_t i = 0; i < table.count; ++i) {
            const uint32_t at = static_cast<uint32_t>(i) * layout.recordSize + layout.placementAt;
            written &= reader.Write(static_cast<uint64_t>(table.blockOffset) + at,
                                    table.records.data() + at, layout.savedBytes);
        }
    }
    return written;
}

} // namespace vexlan
