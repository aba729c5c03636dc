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

class CBspManager;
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

// The placement tables of the open map's scenario: read at open, moved in memory by the
// editor, written back by Save Changes.
class CScenario {
public:
    CScenario(CMapFile& map, const CTagRelations& tags, const CModelManager& models,
              const CBspManager& bsps)
        : map_(map), tags_(tags), models_(models), bsps_(bsps) {}

    void Load(uint32_t metaOffset);
    void Clear();
    // The structure BSP list of the scenario last loaded (empty when its header could not be read).
    BspListRef BspList() const { return bspList_; }
    // Writes every placement back into the map; false when a write failed.
    bool SaveChanges();

    int32_t GetObjectCount(ObjectClass objectClass) const;
    void GetPlacement(ObjectClass objectClass, int index, ObjectPlacement& out) const;
    void MovePlacement(ObjectClass objectClass, int index, const ObjectPlacement& delta);
    // Every field that moves change, as the record holds it (GetPlacement reports an
    // equipment's pitch and roll as 0, although moves turn them); classes with a facing only
    // keep it in yaw. SetEditedPlacement writes the same fields back, for undo and redo.
    ObjectPlacement EditedPlacement(ObjectClass objectClass, int index) const;
    void SetEditedPlacement(ObjectClass objectClass, int index, const ObjectPlacement& placement);
    // The object's model in the map's layout, or null when it has none.
    const CModel* GetModel(ObjectClass objectClass, int index) const;

    // The Selection Info text of an object, or nothing when the dialog must not change.
    std::optional<std::string> SelectionInfoText(ObjectClass objectClass, int index) const;
    std::string GetModelInfoText(ObjectClass objectClass, int index) const;
    static std::string MpFlagTypeName(uint32_t type);

    bool IsLoaded() const { return loaded_; }
    // Where a class's records lie in the map, and how long each is (0 for classes without).
    uint32_t BlockOffset(ObjectClass objectClass) const;
    static uint32_t RecordSize(ObjectClass objectClass);
    // How many of x, y, z, yaw, pitch, roll Save Changes writes for a class (0, 4 or 6): the
    // values a person may type in.
    static int SavedFieldCount(ObjectClass objectClass);
    // The instance's palette type, -1 when it has none or lies outside its palette.
    int TypeOf(ObjectClass objectClass, int index) const;
    TagId PaletteTag(ObjectClass objectClass, int index) const;
    // The tag that says what the object is: its palette entry's, or the item an MP equipment
    // record spawns; 0 for none.
    TagId TypeTag(ObjectClass objectClass, int index) const;
    // What the object is in words: its type tag's path, or an MP flag's type name; "" for none.
    std::string TypeName(ObjectClass objectClass, int index) const;

private:
    const uint8_t* Record(ObjectClass objectClass, int index) const;
    const ScenarioObjectTable& Table(ObjectClass objectClass) const {
        return tables_[IndexOf(objectClass)];
    }
    void LoadTable(const ClassLayout& layout, const uint8_t* header);
    void LookUpModels(ScenarioObjectTable& table, const std::vector<TagId>& ids);

    CMapFile& map_;
    const CTagRelations& tags_;
    const CModelManager& models_;
    const CBspManager& bsps_;
    bool loaded_ = false;
    BspListRef bspList_;
    std::array<ScenarioObjectTable, kObjectClassCount> tables_;
};

} // namespace vexlan
