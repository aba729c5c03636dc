#include "objects/Scenario.h"

#include "common/Bytes.h"
#include "objects/ModelManager.h"

namespace vexlan {

namespace {
constexpr uint32_t kScenarioHeaderSize = 0x5B0;
constexpr uint32_t kPaletteEntrySize = 48;
constexpr uint32_t kBspListRef = 0x5A4;
constexpr uint32_t kSkiesRef = 0x30;
constexpr uint32_t kSkySize = 16; // a tag reference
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
    int keptFields; // x, y, z, yaw, pitch, roll; or x, y, z and a facing
    const char* what;
};

namespace {
// In load order.
constexpr ClassLayout kLayouts[] = {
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
    firstSky_ = 0;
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
    LoadFirstSky(header);
}

// Only the first sky is drawn, so only its record is read.
void CScenario::LoadFirstSky(const uint8_t* header) {
    if (LoadAt<int32_t>(header, kSkiesRef + kBlockRefCount) <= 0)
        return;
    const uint32_t at = LoadAt<uint32_t>(header, kSkiesRef + kBlockRefPointer) - map_.Magic();
    uint8_t sky[kSkySize];
    if (!map_.Reader().Read(at, sky, sizeof sky)) {
        map_.Reader().ReportSkipped("scenario skies", at, 1, kSkySize);
        return;
    }
    firstSky_ = LoadAt<uint32_t>(sky, kTagRefId);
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

uint8_t* CScenario::Record(ObjectClass objectClass, int index) {
    const ClassLayout* layout = LayoutOf(objectClass);
    if (layout == nullptr || index < 0 || index >= GetObjectCount(objectClass))
        return nullptr;
    return tables_[IndexOf(objectClass)].records.data() +
           static_cast<size_t>(index) * layout->recordSize;
}

uint32_t CScenario::GetBlockOffset(ObjectClass objectClass) const {
    return LayoutOf(objectClass) != nullptr ? Table(objectClass).blockOffset : 0;
}

uint32_t CScenario::RecordSize(ObjectClass objectClass) {
    const ClassLayout* layout = LayoutOf(objectClass);
    return layout != nullptr ? layout->recordSize : 0;
}

int CScenario::KeptFieldCount(ObjectClass objectClass) {
    const ClassLayout* layout = LayoutOf(objectClass);
    return layout != nullptr ? layout->keptFields : 0;
}

int32_t CScenario::GetObjectCount(ObjectClass objectClass) const {
    if (IndexOf(objectClass) >= kObjectClassCount)
        return 0;
    return Table(objectClass).count;
}

ObjectPlacement CScenario::GetPlacement(ObjectClass objectClass, int index) const {
    const uint8_t* record = Record(objectClass, index);
    float fields[6] = {};
    if (record != nullptr) {
        const ClassLayout& layout = *LayoutOf(objectClass);
        for (int f = 0; f < layout.keptFields; ++f)
            fields[f] = LoadAt<float>(record + layout.placementAt, f * 4u);
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

void CScenario::SetPlacement(ObjectClass objectClass, int index, const ObjectPlacement& placement) {
    uint8_t* record = Record(objectClass, index);
    if (record == nullptr)
        return;
    const ClassLayout& layout = *LayoutOf(objectClass);
    const float fields[6] = {placement.x,   placement.y,     placement.z,
                             placement.yaw, placement.pitch, placement.roll};
    for (int f = 0; f < layout.keptFields; ++f)
        StoreAt<float>(record + layout.placementAt, f * 4u, fields[f]);
}

int CScenario::GetType(ObjectClass objectClass, int index) const {
    const ClassLayout* layout = LayoutOf(objectClass);
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr || layout->paletteRef == kNoPalette)
        return -1;
    const int type = LoadAt<int16_t>(record, 0);
    // A type outside its palette is no type at all.
    const size_t paletteCount = Table(objectClass).pcModels.size();
    return type >= 0 && static_cast<size_t>(type) < paletteCount ? type : -1;
}

TagId CScenario::GetPaletteTag(ObjectClass objectClass, int index) const {
    const int type = GetType(objectClass, index);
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
        slot = GetType(objectClass, index);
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

bool CScenario::WriteTo(CMapReader& writer) const {
    if (!loaded_)
        return true; // a map without a scenario has nothing to write
    bool written = true;
    for (ObjectClass objectClass : kPlacedClasses) {
        const ClassLayout& layout = *LayoutOf(objectClass);
        const ScenarioObjectTable& table = Table(objectClass);
        const size_t keptBytes = static_cast<size_t>(layout.keptFields) * sizeof(float);
        for (int32_t i = 0; i < table.count; ++i) {
            const uint32_t at = static_cast<uint32_t>(i) * layout.recordSize + layout.placementAt;
            written &= writer.Write(static_cast<uint64_t>(table.blockOffset) + at,
                                    table.records.data() + at, keptBytes);
        }
    }
    return written;
}

} // namespace vexlan
