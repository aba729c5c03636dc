// Whole placement records, their properties and the palettes: what adding, copying, deleting and
// setting a placement's values change.
#include <algorithm>

#include "common/Bytes.h"
#include "objects/Scenario.h"
#include "objects/ScenarioLayout.h"

namespace vexlan {

// Returns a copy of the record's RecordSize(objectClass) bytes, for example 92 bytes for a weapon.
// It returns an empty vector when Record finds no record at that index, so callers' size checks
// then fail.
std::vector<uint8_t> CScenario::GetRecord(ObjectClass objectClass, int index) const {
    const uint8_t* record = Record(objectClass, index);
    if (record == nullptr)
        return {};
    return {record, record + RecordSize(objectClass)};
}

// True only when a scenario is loaded, the class has an entry in kLayouts and its record block was
// read. A class outside kLayouts, such as BspMeshInfo or None, is never changeable.
bool CScenario::IsChangeable(ObjectClass objectClass) const {
    return loaded_ && LayoutOf(objectClass) != nullptr && Table(objectClass).records.readable;
}

// Does nothing for a record of the wrong size, a class of size 0, or an index outside 0..count. An
// index equal to the count appends. The bytes go in at index * size, so equipment index 3 starts
// at byte 120.
void CScenario::InsertRecord(ObjectClass objectClass, int index,
                             const std::vector<uint8_t>& record) {
    const uint32_t size = RecordSize(objectClass);
    if (size == 0 || record.size() != size || index < 0 || index > GetObjectCount(objectClass))
        return;
    ScenarioObjectTable& table = tables_[IndexOf(objectClass)];
    std::vector<uint8_t>& bytes = table.records.bytes;
    bytes.insert(bytes.begin() + static_cast<ptrdiff_t>(index) * size, record.begin(),
                 record.end());
    // Multiplayer equipment keeps one PC and one Xbox model per record. Each list gets the models
    // of the item tag at kMpEquipmentItemId at the same index, so both lists stay parallel to the
    // records.
    if (objectClass == ObjectClass::MpEquipment) {
        const TagId item = LoadAt<uint32_t>(record.data(), kMpEquipmentItemId);
        table.pcModels.insert(table.pcModels.begin() + index, tags_.GetPcModel(item));
        table.xboxModels.insert(table.xboxModels.begin() + index, tags_.GetXboxModel(item));
    }
}

// An index Record rejects leaves everything as it was. Erasing only shrinks the bytes; the file
// keeps its old count until SaveBlock writes the new count and marks the freed slots.
void CScenario::RemoveRecord(ObjectClass objectClass, int index) {
    const uint32_t size = RecordSize(objectClass);
    if (Record(objectClass, index) == nullptr)
        return;
    ScenarioObjectTable& table = tables_[IndexOf(objectClass)];
    std::vector<uint8_t>& bytes = table.records.bytes;
    const auto first = bytes.begin() + static_cast<ptrdiff_t>(index) * size;
    bytes.erase(first, first + size);
    // Keeps the per-record model lists of multiplayer equipment parallel to the records that
    // remain.
    if (objectClass == ObjectClass::MpEquipment) {
        table.pcModels.erase(table.pcModels.begin() + index);
        table.xboxModels.erase(table.xboxModels.begin() + index);
    }
}

// Builds a record without adding it. The copy of a similar placement is renamed, retyped and
// moved.
std::vector<uint8_t> CScenario::NewRecord(ObjectClass objectClass, int type,
                                          const ObjectPlacement& placement) const {
    const uint32_t size = RecordSize(objectClass);
    std::vector<uint8_t> record(size);
    // The values a modder would otherwise have to set one by one (game types, vitality, the
    // BSP a spawn stands in) come from a placement of the same kind.
    const int count = GetObjectCount(objectClass);
    int model = -1;
    // Searches from the last placement backwards, so the latest record of the same palette type
    // wins. For example, with 5 records where records 1 and 4 have type 2, record 4 is copied. A
    // class without a palette takes the last record.
    for (int i = count - 1; i >= 0 && model < 0; --i) {
        if (!HasPalette(objectClass) || GetType(objectClass, i) == type)
            model = i;
    }
    // With no record of that type, the last record of any type is copied. With no records at all,
    // the record stays all zeros.
    if (model < 0 && count > 0)
        model = count - 1;
    if (model >= 0)
        record = GetRecord(objectClass, model);
    // The name index is cleared so the new placement does not share a name with the record it was
    // copied from. For palette classes, the type goes into the first int16 of the record.
    ClearName(objectClass, record);
    if (HasPalette(objectClass))
        StoreAt<int16_t>(record.data(), 0, static_cast<int16_t>(type));
    StorePlacement(objectClass, record, placement);
    return record;
}

// Writes keptFields floats, 4 bytes apart, from placementAt. For equipment that is x, y, z and yaw
// at 0x08..0x17, leaving the pitch and roll bytes as copied. A record of the wrong size or a class
// without a layout is left untouched.
void CScenario::StorePlacement(ObjectClass objectClass, std::vector<uint8_t>& record,
                               const ObjectPlacement& placement) {
    const ClassLayout* layout = LayoutOf(objectClass);
    if (layout == nullptr || record.size() != layout->recordSize)
        return;
    const float fields[6] = {placement.x,   placement.y,     placement.z,
                             placement.yaw, placement.pitch, placement.roll};
    for (int f = 0; f < layout->keptFields; ++f)
        StoreAt<float>(record.data() + layout->placementAt, f * 4u, fields[f]);
}

// Only palette classes get a name index; it is set to -1 when the record is long enough to hold
// it.
void CScenario::ClearName(ObjectClass objectClass, std::vector<uint8_t>& record) {
    if (HasPalette(objectClass) && record.size() >= kObjectNameIndex + 2)
        StoreAt<int16_t>(record.data(), kObjectNameIndex, -1);
}

// Gives all zeros when the class has no such field or the record's size is wrong. A tag reference
// yields only its id. Other fields read InfoOf(property).values 16-bit words, unsigned for bit
// fields and signed otherwise, so 0xFFFF reads 65535 or -1.
PropertyValue CScenario::PropertyIn(ObjectClass objectClass, const std::vector<uint8_t>& record,
                                    PlacementProperty property) {
    PropertyValue value{};
    const auto field = FieldOfProperty(objectClass, property);
    if (!field || record.size() != RecordSize(objectClass))
        return value;
    if (field->tagReference) {
        value[0] = LoadAt<uint32_t>(record.data(), field->offset + kTagRefId);
        return value;
    }
    for (int i = 0; i < InfoOf(property).values; ++i) {
        const uint32_t at = field->offset + 2u * static_cast<uint32_t>(i);
        value[static_cast<size_t>(i)] = field->bits ? int64_t{LoadAt<uint16_t>(record.data(), at)}
                                                    : int64_t{LoadAt<int16_t>(record.data(), at)};
    }
    return value;
}

// An index with no record gives an empty copy, which fails PropertyIn's size check and so reads as
// zeros.
PropertyValue CScenario::GetProperty(ObjectClass objectClass, int index,
                                     PlacementProperty property) const {
    return PropertyIn(objectClass, GetRecord(objectClass, index), property);
}

// Stores the low 16 bits of each value, so -1 and 65535 both become 0xFFFF. A tag reference goes
// through PutTagReference so its class and path match the id.
void CScenario::StoreProperty(ObjectClass objectClass, std::vector<uint8_t>& record,
                              PlacementProperty property, const PropertyValue& value) const {
    const auto field = FieldOfProperty(objectClass, property);
    if (!field || record.size() != RecordSize(objectClass))
        return;
    if (field->tagReference) {
        PutTagReference(record.data() + field->offset, static_cast<TagId>(value[0]));
        return;
    }
    for (int i = 0; i < InfoOf(property).values; ++i)
        StoreAt<uint16_t>(record.data(), field->offset + 2u * static_cast<uint32_t>(i),
                          static_cast<uint16_t>(value[static_cast<size_t>(i)]));
}

// Overwrites an existing record only. For multiplayer equipment the models are looked up again
// because the item tag may have changed.
void CScenario::SetRecord(ObjectClass objectClass, int index, const std::vector<uint8_t>& record) {
    uint8_t* at = Record(objectClass, index);
    if (at == nullptr || record.size() != RecordSize(objectClass))
        return;
    std::copy(record.begin(), record.end(), at);
    if (objectClass == ObjectClass::MpEquipment) {
        ScenarioObjectTable& table = tables_[IndexOf(objectClass)];
        const TagId item = LoadAt<uint32_t>(record.data(), kMpEquipmentItemId);
        table.pcModels[static_cast<size_t>(index)] = tags_.GetPcModel(item);
        table.xboxModels[static_cast<size_t>(index)] = tags_.GetXboxModel(item);
    }
}

// A tag reference as the map's own are stored: the class as in the tag index, the path's
// address, no length, the id. None (zeros and -1) for a tag the map does not have.
void CScenario::PutTagReference(uint8_t* at, TagId tag) const {
    // A tag of 0, or one the tag list or the map's index does not hold, gets the none reference.
    const int index = tags_.IndexOf(tag);
    const std::vector<TagEntry>& entries = map_.Entries();
    if (tag == 0 || index < 0 || static_cast<size_t>(index) >= entries.size()) {
        StoreAt<uint32_t>(at, 0x00, 0xFFFFFFFF);
        StoreAt<uint32_t>(at, 0x04, 0);
        StoreAt<uint32_t>(at, 0x08, 0);
        StoreAt<uint32_t>(at, kTagRefId, 0xFFFFFFFF);
        return;
    }
    const TagEntry& entry = entries[static_cast<size_t>(index)];
    // The class code is stored byte-swapped from the index entry. The path address is the offset
    // plus the map's magic, the same conversion SaveBlock uses for a moved block.
    StoreAt<uint32_t>(at, 0x00, SwapBytes(entry.classCode));
    StoreAt<uint32_t>(at, 0x04, entry.pathOffset + map_.Magic());
    StoreAt<uint32_t>(at, 0x08, 0);
    StoreAt<uint32_t>(at, kTagRefId, tag);
}

// The tag class a class's palette entries or item reference must have. It is 0 for classes without
// one, such as spawns and flags.
uint32_t CScenario::TypeTagClass(ObjectClass objectClass) {
    switch (objectClass) {
    case ObjectClass::Vehicles:
        return MakeClass("vehi");
    case ObjectClass::Scenery:
        return MakeClass("scen");
    case ObjectClass::Weapons:
        return MakeClass("weap");
    case ObjectClass::Equipment:
        return MakeClass("eqip");
    case ObjectClass::SpDevices:
        return MakeClass("mach");
    case ObjectClass::Bipeds:
        return MakeClass("bipd");
    case ObjectClass::MpEquipment:
        return MakeClass("itmc");
    default:
        return 0;
    }
}

// The entry's id must equal the tag. Then a match of any of its three class codes counts.
bool CScenario::IsTagOfClass(TagId tag, uint32_t classCode) const {
    const int index = tags_.IndexOf(tag);
    const std::vector<TagEntry>& entries = map_.Entries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size())
        return false;
    const TagEntry& entry = entries[static_cast<size_t>(index)];
    return entry.id == tag &&
           (entry.classCode == classCode || entry.class2 == classCode || entry.class3 == classCode);
}

// 0 for a class without a palette, so the loops below skip it.
int CScenario::GetPaletteCount(ObjectClass objectClass) const {
    return HasPalette(objectClass) ? Table(objectClass).palette.Count() : 0;
}

// Each entry is 48 bytes with the tag id at kTagRefId, so entry 2 reads at 96 + kTagRefId. An
// entry out of range gives 0.
TagId CScenario::GetPaletteEntryTag(ObjectClass objectClass, int entry) const {
    if (entry < 0 || entry >= GetPaletteCount(objectClass))
        return 0;
    return LoadAt<uint32_t>(Table(objectClass).palette.bytes.data(),
                            static_cast<size_t>(entry) * kPaletteEntrySize + kTagRefId);
}

// With duplicate entries the lowest index is found; -1 when none matches.
int CScenario::FindPaletteEntry(ObjectClass objectClass, TagId tag) const {
    for (int j = 0; j < GetPaletteCount(objectClass); ++j) {
        if (GetPaletteEntryTag(objectClass, j) == tag)
            return j;
    }
    return -1;
}

// The entry holds only the tag reference, with the rest of its 48 bytes zero. For palette classes
// the model lists follow palette entries, so each one gains the tag's models at the end.
void CScenario::AppendPaletteEntry(ObjectClass objectClass, TagId tag) {
    if (!HasPalette(objectClass))
        return;
    ScenarioObjectTable& table = tables_[IndexOf(objectClass)];
    std::vector<uint8_t> entry(kPaletteEntrySize);
    PutTagReference(entry.data(), tag);
    table.palette.bytes.insert(table.palette.bytes.end(), entry.begin(), entry.end());
    table.pcModels.push_back(tags_.GetPcModel(tag));
    table.xboxModels.push_back(tags_.GetXboxModel(tag));
}

// Drops the last 48 bytes and the last model of each list, keeping them matched to the palette.
void CScenario::RemoveLastPaletteEntry(ObjectClass objectClass) {
    if (GetPaletteCount(objectClass) == 0)
        return;
    ScenarioObjectTable& table = tables_[IndexOf(objectClass)];
    table.palette.bytes.resize(table.palette.bytes.size() - kPaletteEntrySize);
    table.pcModels.pop_back();
    table.xboxModels.pop_back();
}

} // namespace vexlan
