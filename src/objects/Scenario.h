#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/ObjectClass.h"
#include "objects/PlacementProperty.h"

namespace vexlan {

class CModel;
class CModelManager;
struct ClassLayout;

// A block of the scenario (a class's placements, or its palette): its records as they are now,
// and where and how the file holds it, so that Save writes only what differs and knows when the
// block must move to grow.
struct StoredBlock {
    uint32_t refAt = 0;         // the block reference's place in the scenario header
    uint32_t recordSize = 0;    // bytes per record
    uint32_t offset = 0;        // where the file holds the records
    int32_t capacity = 0;       // how many records that place has room for
    bool readable = false;      // the block lay inside the file; a damaged one never changes
    std::vector<uint8_t> bytes; // the records now
    std::vector<uint8_t> saved; // the records as the file holds them

    int32_t Count() const {
        return recordSize ? static_cast<int32_t>(bytes.size() / recordSize) : 0;
    }
    int32_t SavedCount() const {
        return recordSize ? static_cast<int32_t>(saved.size() / recordSize) : 0;
    }
    // Whether Save must write the records to new space at the end of the tag data.
    bool MustMove() const { return Count() > capacity; }
};

// One object class's placement table as read from the scenario.
struct ScenarioObjectTable {
    StoredBlock records;
    StoredBlock palette;               // none for spawns, flags and MP equipment
    std::vector<ModelSlot> pcModels;   // per palette entry (per instance for MP equipment)
    std::vector<ModelSlot> xboxModels; // the same for the Xbox layout
};

// Where a scenario's structure BSP list lies in the file.
struct BspListRef {
    uint32_t offset = 0;
    int32_t count = 0;
};

// The placement tables of a map's scenario: read at open, written back by Save. What a reader
// sees of a placement is exactly what Save writes: the fields a class's records keep (x, y, z
// and yaw, pitch and roll for most objects; x, y, z and a facing for equipment, spawns, flags
// and multiplayer equipment), the others reading as 0. Only the document changes them.
class CScenario {
public:
    CScenario(const CMapFile& map, const CTagRelations& tags, const CModelManager& models)
        : map_(map), tags_(tags), models_(models) {}

    void Load(uint32_t metaOffset);
    void Clear();
    // Writes into the map every record that differs from what the file holds, and the counts of
    // blocks that grew or shrank. A block that outgrew its place is written to new space at the
    // end of the tag data (PC and Custom Edition maps only), its reference pointed there; when
    // that cannot be done, nothing is written and the outcome says why.
    Outcome SaveTo(CMapFile& file);
    // The same into a copy of the map's file, which the blocks do not follow.
    Outcome CopyTo(CMapFile& file) const;
    // Why Save could not write what the blocks hold now (nothing when it can), counting
    // `moreRecords` more placements of `objectClass` and `morePalette` more palette entries.
    Outcome CheckRoom(ObjectClass objectClass = ObjectClass::None, int moreRecords = 0,
                      int morePalette = 0) const;
    // Sets the kept fields of a placement; the others are not touched.
    void SetPlacement(ObjectClass objectClass, int index, const ObjectPlacement& placement);

    // Whole records, for adding, copying and deleting placements: a record is inserted before
    // `index` (the count to append) and later ones move up; a removed one's followers move down.
    std::vector<uint8_t> GetRecord(ObjectClass objectClass, int index) const;
    void InsertRecord(ObjectClass objectClass, int index, const std::vector<uint8_t>& record);
    void RemoveRecord(ObjectClass objectClass, int index);
    // Whether the class's block was read whole, so that placements can be added and removed.
    bool IsChangeable(ObjectClass objectClass) const;
    // A new record of the class: the last one of the same type copied (or of the class, or
    // zeros), with no name, the given type and placement.
    std::vector<uint8_t> NewRecord(ObjectClass objectClass, int type,
                                   const ObjectPlacement& placement) const;
    // The kept fields of a placement written into a record's bytes.
    static void StorePlacement(ObjectClass objectClass, std::vector<uint8_t>& record,
                               const ObjectPlacement& placement);
    // Names nothing: copies of a named object must not share its name.
    static void ClearName(ObjectClass objectClass, std::vector<uint8_t>& record);

    // Properties beyond the placement (see PlacementProperty.h); zeros for what is not held.
    PropertyValue GetProperty(ObjectClass objectClass, int index, PlacementProperty property) const;
    // Replaces a whole record (the models of multiplayer equipment follow its item collection).
    void SetRecord(ObjectClass objectClass, int index, const std::vector<uint8_t>& record);
    static PropertyValue PropertyIn(ObjectClass objectClass, const std::vector<uint8_t>& record,
                                    PlacementProperty property);
    void StoreProperty(ObjectClass objectClass, std::vector<uint8_t>& record,
                       PlacementProperty property, const PropertyValue& value) const;

    // The palette of an object class: its entries' tags, in order.
    int GetPaletteCount(ObjectClass objectClass) const;
    TagId GetPaletteEntryTag(ObjectClass objectClass, int entry) const;
    // The entry of a tag, or -1 when the palette has none.
    int FindPaletteEntry(ObjectClass objectClass, TagId tag) const;
    // A palette entry for the tag at the end of the palette, and taking it away again.
    void AppendPaletteEntry(ObjectClass objectClass, TagId tag);
    void RemoveLastPaletteEntry(ObjectClass objectClass);
    // Whether the map has a tag of this id whose class (or its parents) is `classCode`.
    bool IsTagOfClass(TagId tag, uint32_t classCode) const;

    bool IsLoaded() const { return loaded_; }
    // The structure BSP list of the scenario last loaded (empty when its header could not be read).
    BspListRef GetBspList() const { return bspList_; }
    // The `sky ` tag of the scenario's first sky (+0x30), 0 for none.
    TagId GetFirstSky() const { return firstSky_; }
    int32_t GetObjectCount(ObjectClass objectClass) const;
    ObjectPlacement GetPlacement(ObjectClass objectClass, int index) const;
    // The object's model in the map's layout, or null when it has none.
    const CModel* GetModel(ObjectClass objectClass, int index) const;
    std::string GetModelInfoText(ObjectClass objectClass, int index) const;
    // The Selection Info text of an object, or nothing when the dialog must not change.
    std::optional<std::string> GetSelectionInfoText(ObjectClass objectClass, int index) const;
    // Where a class's records lie in the map (0 for classes without), and its palette's.
    uint32_t GetBlockOffset(ObjectClass objectClass) const;
    uint32_t GetPaletteOffset(ObjectClass objectClass) const;
    // Where the scenario header lies in the map, and where in it a class's block reference
    // (count, then address) lies (0 for classes without).
    uint32_t GetHeaderOffset() const { return headerOffset_; }
    static uint32_t BlockReferenceAt(ObjectClass objectClass);
    // The instance's palette type, -1 when it has none or lies outside its palette.
    int GetType(ObjectClass objectClass, int index) const;
    TagId GetPaletteTag(ObjectClass objectClass, int index) const;
    // The tag that says what the object is: its palette entry's, or the item an MP equipment
    // record spawns; 0 for none.
    TagId GetTypeTag(ObjectClass objectClass, int index) const;
    // What the object is in words: its type tag's path, or an MP flag's type name; "" for none.
    std::string GetTypeName(ObjectClass objectClass, int index) const;

    // How long each record of a class is (0 for classes without).
    static uint32_t RecordSize(ObjectClass objectClass);
    // How many of x, y, z, yaw, pitch, roll a class's records keep (0, 4 or 6): the values that
    // can be changed and typed in.
    static int KeptFieldCount(ObjectClass objectClass);
    static std::string MpFlagTypeName(uint32_t type);
    // Whether the class's placements have a palette (object classes).
    static bool HasPalette(ObjectClass objectClass);
    // The tag class a placement's type must be: the object class of a palette's entries ("vehi",
    // "scen", ...), or "itmc" for multiplayer equipment; 0 for spawns and flags.
    static uint32_t TypeTagClass(ObjectClass objectClass);

private:
    const uint8_t* Record(ObjectClass objectClass, int index) const;
    uint8_t* Record(ObjectClass objectClass, int index);
    const ScenarioObjectTable& Table(ObjectClass objectClass) const {
        return tables_[IndexOf(objectClass)];
    }
    void LoadTable(const ClassLayout& layout, const uint8_t* header);
    void LoadBlock(StoredBlock& block, const uint8_t* header, const char* what);
    void LoadFirstSky(const uint8_t* header);
    void LookUpModels(ScenarioObjectTable& table, const std::vector<TagId>& ids);
    void LoadLargestBsp();
    // The bytes Save would append for the blocks that outgrew their place, with the change
    // asked about.
    uint64_t GrowthBytes(ObjectClass objectClass, int moreRecords, int morePalette) const;
    std::vector<StoredBlock*> Blocks();
    Outcome WriteBlocks(CMapFile& file, std::vector<StoredBlock>& blocks) const;
    bool SaveBlock(CMapFile& file, StoredBlock& block) const;
    void PutTagReference(uint8_t* at, TagId tag) const;

    const CMapFile& map_;
    const CTagRelations& tags_;
    const CModelManager& models_;
    bool loaded_ = false;
    uint32_t headerOffset_ = 0;
    uint32_t largestBsp_ = 0; // bytes of the largest structure BSP, which loads after the tags
    BspListRef bspList_;
    TagId firstSky_ = 0;
    std::array<ScenarioObjectTable, kObjectClassCount> tables_;
};

} // namespace vexlan
