/*
 * Reads a map's scenario header and, for each class in kLayouts, copies its placement block and
 * any palette block into memory. Each block keeps a saved copy beside its editable bytes and
 * counts the freed slots that follow it. Load also resolves the PC and Xbox model for every
 * palette entry, or for every multiplayer equipment record from its item id, and notes the
 * structure BSP list, the largest BSP and the first sky. Load must run before the accessors, which
 * read records through each class's ClassLayout and return -1, 0 or null for an unknown class or
 * index.
 */
#include "objects/Scenario.h"

#include <algorithm>

#include "common/Bytes.h"
#include "objects/ModelManager.h"
#include "objects/ScenarioLayout.h"

namespace vexlan {

// Leaves the same empty state that a failed Load leaves: no records, every offset 0, and not
// loaded.
void CScenario::Clear() {
    for (ScenarioObjectTable& table : tables_)
        table = ScenarioObjectTable{};
    bspList_ = {};
    headerOffset_ = 0;
    largestBsp_ = 0;
    firstSky_ = 0;
    loaded_ = false;
}

// Clears first, so a header that cannot be read leaves no tables from an earlier map. loaded_ is
// set only once the header has been read. Header pointers become reader offsets by subtracting the
// map's magic.
void CScenario::Load(uint32_t metaOffset) {
    Clear();
    const CMapReader& reader = map_.Reader();
    uint8_t header[kScenarioHeaderSize];
    if (!reader.Read(metaOffset, header, sizeof header)) {
        reader.ReportSkipped("scenario header", metaOffset, 1, kScenarioHeaderSize);
        return;
    }
    loaded_ = true;
    headerOffset_ = metaOffset;
    for (const ClassLayout& layout : kLayouts)
        LoadTable(layout, header);
    // bspList_ must be set before LoadLargestBsp runs, because that function reads it.
    bspList_ = {LoadAt<uint32_t>(header, kBspListRef + kBlockRefPointer) - map_.Magic(),
                LoadAt<int32_t>(header, kBspListRef + kBlockRefCount)};
    LoadLargestBsp();
    LoadFirstSky(header);
}

// Only the first sky is drawn, so only its record is read.
void CScenario::LoadFirstSky(const uint8_t* header) {
    // A count of zero or less leaves firstSky_ at 0.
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

// The BSP manager reads the list and tells what it skips; here it is only measured.
void CScenario::LoadLargestBsp() {
    const CMapReader& reader = map_.Reader();
    // The count is checked with FitsRecords before the buffer is allocated, so a damaged count
    // cannot size a huge vector. Each entry's size is the uint32 at +4, and the largest one is
    // kept in largestBsp_.
    if (bspList_.count <= 0 ||
        !reader.FitsRecords(bspList_.offset, static_cast<uint64_t>(bspList_.count), kBspEntrySize))
        return;
    std::vector<uint8_t> list(static_cast<size_t>(bspList_.count) * kBspEntrySize);
    if (!reader.Read(bspList_.offset, list.data(), list.size()))
        return;
    for (int32_t j = 0; j < bspList_.count; ++j)
        largestBsp_ = std::max(largestBsp_, LoadAt<uint32_t>(list.data(), j * kBspEntrySize + 4u));
}

void CScenario::LoadBlock(StoredBlock& block, const uint8_t* header, const char* what) {
    block.offset = LoadAt<uint32_t>(header, block.refAt + kBlockRefPointer) - map_.Magic();
    const int32_t count = LoadAt<int32_t>(header, block.refAt + kBlockRefCount);
    block.readable =
        map_.Reader().ReadBlock(block.offset, count, block.recordSize, block.bytes, what);
    // saved starts equal to bytes, so nothing differs until an edit. capacity starts at the number
    // of records read.
    block.saved = block.bytes;
    block.capacity = block.Count();
    // An unreadable block gets no extra room, so its capacity is just its count.
    if (!block.readable)
        return;
    // The records an earlier delete freed behind the block are room for new ones.
    const std::vector<uint8_t> freed = FreedSlot(block.recordSize);
    // Steps forward freed.size() bytes at a time past the block's end, while each slot matches
    // FreedSlot's bytes and stays before the end of the tag data. The 64-bit sums keep offset plus
    // size from wrapping. A block of 5 records followed by 2 freed slots gets capacity 7, so
    // MustMove becomes true only beyond 7 records.
    for (uint64_t at = uint64_t{block.offset} + uint64_t{block.saved.size()};
         at + freed.size() <= map_.TagDataEnd(); at += freed.size()) {
        const uint8_t* slot = map_.Reader().ViewQuietly(at, freed.size());
        if (slot == nullptr || !std::equal(freed.begin(), freed.end(), slot))
            break;
        ++block.capacity;
    }
}

void CScenario::LoadTable(const ClassLayout& layout, const uint8_t* header) {
    ScenarioObjectTable& table = tables_[IndexOf(layout.objectClass)];
    table.records.refAt = layout.instanceRef;
    table.records.recordSize = layout.recordSize;
    LoadBlock(table.records, header, layout.what);

    // The records are loaded first because the MP equipment branch reads item ids through Record.
    // ids holds one tag per palette entry, or one per MP equipment record. Other classes get none,
    // which leaves their model lists empty.
    std::vector<TagId> ids;
    if (layout.paletteRef != kNoPalette) {
        table.palette.refAt = static_cast<uint32_t>(layout.paletteRef);
        table.palette.recordSize = kPaletteEntrySize;
        LoadBlock(table.palette, header, "object palette");
        for (int32_t j = 0; j < table.palette.Count(); ++j)
            ids.push_back(
                LoadAt<uint32_t>(table.palette.bytes.data(), j * kPaletteEntrySize + kTagRefId));
    } else if (layout.objectClass == ObjectClass::MpEquipment) {
        for (int32_t i = 0; i < table.records.Count(); ++i)
            ids.push_back(
                LoadAt<uint32_t>(Record(ObjectClass::MpEquipment, i), kMpEquipmentItemId));
    }
    LookUpModels(table, ids);
}

// pcModels and xboxModels grow in step, so slot k in each belongs to the same palette entry or
// record.
void CScenario::LookUpModels(ScenarioObjectTable& table, const std::vector<TagId>& ids) {
    for (TagId id : ids) {
        table.pcModels.push_back(tags_.GetPcModel(id));
        table.xboxModels.push_back(tags_.GetXboxModel(id));
    }
}

// Returns null for a class without a layout or an index outside 0 to count - 1. Otherwise the
// record starts index * recordSize into the bytes.
const uint8_t* CScenario::Record(ObjectClass objectClass, int index) const {
    const ClassLayout* layout = LayoutOf(objectClass);
    if (layout == nullptr || index < 0 || index >= GetObjectCount(objectClass))
        return nullptr;
    return Table(objectClass).records.bytes.data() +
           static_cast<size_t>(index) * layout->recordSize;
}

uint8_t* CScenario::Record(ObjectClass objectClass, int index) {
    const ClassLayout* layout = LayoutOf(objectClass);
    if (layout == nullptr || index < 0 || index >= GetObjectCount(objectClass))
        return nullptr;
    return tables_[IndexOf(objectClass)].records.bytes.data() +
           static_cast<size_t>(index) * layout->recordSize;
}

uint32_t CScenario::GetBlockOffset(ObjectClass objectClass) const {
    return LayoutOf(objectClass) != nullptr ? Table(objectClass).records.offset : 0;
}

uint32_t CScenario::GetPaletteOffset(ObjectClass objectClass) const {
    return HasPalette(objectClass) ? Table(objectClass).palette.offset : 0;
}

uint32_t CScenario::BlockReferenceAt(ObjectClass objectClass) {
    const ClassLayout* layout = LayoutOf(objectClass);
    return layout != nullptr ? layout->instanceRef : 0;
}

bool CScenario::HasPalette(ObjectClass objectClass) {
    const ClassLayout* layout = LayoutOf(objectClass);
    return layout != nullptr && layout->paletteRef != kNoPalette;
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
    // A class whose index lies past the table array has no records.
    if (IndexOf(objectClass) >= kObjectClassCount)
        return 0;
    return Table(objectClass).records.Count();
}

// Reads keptFields consecutive floats starting at placementAt. A class that keeps 4 gives x, y, z
// and yaw and leaves pitch and roll at 0. An invalid record gives all zeros.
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

// Writes only the kept fields, so a class that keeps 4 ignores pitch and roll. An invalid index
// changes nothing.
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
    // A non-null record implies a layout, so layout is dereferenced only in that case. The type is
    // the int16 at offset 0. With a palette of 3 entries, a stored type of 5 gives -1.
    if (record == nullptr || layout->paletteRef == kNoPalette)
        return -1;
    const int type = LoadAt<int16_t>(record, 0);
    // A type outside its palette is no type at all.
    return type >= 0 && type < GetPaletteCount(objectClass) ? type : -1;
}

TagId CScenario::GetPaletteTag(ObjectClass objectClass, int index) const {
    const int type = GetType(objectClass, index);
    if (type < 0)
        return 0;
    return GetPaletteEntryTag(objectClass, type);
}

// MP equipment models are kept per record, so the record index is the slot. Other classes use
// their palette type as the slot, and -1 in either case gives null. The map's layout chooses
// between the PC and Xbox lists.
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
    // Reached only for a layout value outside the three cases.
    return nullptr;
}

} // namespace vexlan
