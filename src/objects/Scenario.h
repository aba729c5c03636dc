#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/ObjectClass.h"

namespace vexlan {

class CModel;
class CModelManager;
struct ClassLayout;

// One object class's placement table as read from the scenario.
struct ScenarioObjectTable {
    uint32_t blockOffset = 0;
    int32_t count = 0;
    std::vector<uint8_t> records;
    std::vector<uint8_t> palette;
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
    // Writes the kept fields of every placement into the map; false when a write failed.
    bool WriteTo(CMapReader& writer) const;
    // Sets the kept fields of a placement; the others are not touched.
    void SetPlacement(ObjectClass objectClass, int index, const ObjectPlacement& placement);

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
    // Where a class's records lie in the map (0 for classes without).
    uint32_t GetBlockOffset(ObjectClass objectClass) const;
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

private:
    const uint8_t* Record(ObjectClass objectClass, int index) const;
    uint8_t* Record(ObjectClass objectClass, int index);
    const ScenarioObjectTable& Table(ObjectClass objectClass) const {
        return tables_[IndexOf(objectClass)];
    }
    void LoadTable(const ClassLayout& layout, const uint8_t* header);
    void LoadFirstSky(const uint8_t* header);
    void LookUpModels(ScenarioObjectTable& table, const std::vector<TagId>& ids);

    const CMapFile& map_;
    const CTagRelations& tags_;
    const CModelManager& models_;
    bool loaded_ = false;
    BspListRef bspList_;
    TagId firstSky_ = 0;
    std::array<ScenarioObjectTable, kObjectClassCount> tables_;
};

} // namespace vexlan
