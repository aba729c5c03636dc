#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/MapReader.h"
#include "map/MapTypes.h"
#include "objects/ObjectClass.h"

namespace vexlan {

class CBspManager;
class CTagRelations;
class CPcModel;
class CXboxModel;
struct ClassLayout;

// One object class's placement table as read from the scenario.
struct ScenarioObjectTable {
    uint32_t blockOffset = 0;
    int32_t count = 0;
    std::vector<uint8_t> records;
    std::vector<uint8_t> palette;
    std::vector<CPcModel*> pcModels;     // per palette entry (per instance for MP equipment)
    std::vector<CXboxModel*> xboxModels; // the same for the Xbox layout
};

// The placement tables of the open map's scenario: read at open, moved in memory by the
// editor, written back by Save Changes.
class CScenario {
public:
    CScenario(CMapReader& reader, CTagRelations& tags, CBspManager& bsps)
        : reader_(reader), tags_(tags), bsps_(bsps) {}

    void Load(uint32_t magic, uint32_t metaOffset, int32_t version);
    void Clear();
    // Writes every placement back into the map; false when nothing is loaded or a write failed.
    bool SaveChanges();

    int32_t GetObjectCount(int objectClass) const;
    void GetPlacement(int objectClass, int index, ObjectPlacement& out) const;
    void MovePlacement(int objectClass, int index, const ObjectPlacement& delta);
    void GetModels(int objectClass, int index, CPcModel*& pc, CXboxModel*& xbox) const;

    // The Selection Info text of an object, or nothing when the dialog must not change.
    std::optional<std::string> SelectionInfoText(int objectClass, int index) const;
    std::string GetModelInfoText(int objectClass, int index) const;
    static std::string MpFlagTypeName(uint32_t type);

    bool IsLoaded() const { return loaded_; }
    // Where a class's records lie in the map, and how long each is (0 for classes without).
    uint32_t BlockOffset(int objectClass) const;
    static uint32_t RecordSize(int objectClass);
    // The instance's palette type, -1 when it has none or lies outside its palette.
    int TypeOf(int objectClass, int index) const;
    TagId PaletteTag(int objectClass, int index) const;

private:
    const uint8_t* Record(int objectClass, int index) const;
    void LoadTable(const ClassLayout& layout, const uint8_t* header);
    void LookUpModels(ScenarioObjectTable& table, const std::vector<TagId>& ids);

    CMapReader& reader_;
    CTagRelations& tags_;
    CBspManager& bsps_;
    uint32_t magic_ = 0;
    int32_t version_ = 0;
    bool loaded_ = false;
    std::array<ScenarioObjectTable, objectclass::kCount> tables_;
};

} // namespace vexlan
