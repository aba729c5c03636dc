#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "format/MapReader.h"
#include "format/MapTypes.h"

namespace vexlan {

// A model's place in the model list of its layout; -1 for none.
using ModelSlot = int;
inline constexpr ModelSlot kNoModel = -1;

namespace bitmapuse {
inline constexpr uint32_t kUnused = 0;
inline constexpr uint32_t kShader = 1;
inline constexpr uint32_t kLightmap = 2;
} // namespace bitmapuse

// One tag of the open map and what it refers to (its path is in the name list).
struct TagRelation {
    uint32_t classCode = 0;
    uint32_t class2 = 0;
    uint32_t class3 = 0;
    TagId id = 0;
    uint32_t metaOffset = 0;
    uint32_t metaSize = 0;
    TagId modelTag = 0;
    TagId collisionTag = 0;
    TagId shaderTag = 0;
    std::array<TagId, 6> bitmapTags{};
    TagId physicsTag = 0;
    TagId weaponTag = 0;
    ModelSlot pcModel = kNoModel;
    ModelSlot xboxModel = kNoModel;
    // The model fields name the tag's own model: an object's model reference, or an item
    // collection's item's model; otherwise they hold what the scan found last.
    bool ownModel = false;
    uint32_t bitmapOrdinal = 0;
    uint32_t bitmapUse = bitmapuse::kUnused;
};

// The per-map table of tags: lookups by id, model lookups, bitmap use marks and the tag info
// text. Filled at open by copying the tag entries and scanning metadata for tag ids.
class CTagRelations {
public:
    CTagRelations(const CMapReader& reader, std::ostream& report)
        : reader_(reader), report_(report) {}

    // `magic` turns the addresses inside item collections into file offsets.
    void Init(uint32_t tagCount, TagId base, uint32_t magic = 0);
    void Reset();
    void SetPcModel(TagId id, ModelSlot model);
    void SetXboxModel(TagId id, ModelSlot model);
    // `name` is the text at the entry's path offset, as the tag index read it.
    void AddTag(int index, const TagEntry& entry, uint32_t metaSize, const std::string& name);
    void ScanReferences();

    int IndexOf(TagId id) const;
    // The model of an object or item collection: the one it names itself; failing that, the
    // model of the tag that follows it in the index.
    ModelSlot GetPcModel(TagId id) const;
    ModelSlot GetXboxModel(TagId id) const;
    uint32_t ShaderTexture(TagId shader);
    void MarkLightmap(TagId id);
    uint32_t BitmapUse(TagId id) const;
    std::string TagNameOf(TagId id) const;
    std::string TagInfoText(TagId id) const;

    uint32_t Count() const { return static_cast<uint32_t>(records_.size()); }
    const TagRelation& Record(int index) const { return records_[static_cast<size_t>(index)]; }

private:
    void ScanTag(int index);
    void ResolveOwnModel(TagRelation& record);
    void ResolveCollectionModel(TagRelation& record);
    const TagRelation* ModelHolder(TagId id) const;
    void ApplyReference(TagRelation& record, int target);
    void ReportReference(int index, TagId candidate, uint32_t position, int target);
    TagId StoredId(int index) const { return static_cast<uint32_t>(index) * 0x10001u + base_; }
    void DescribeTag(TagId id, std::set<int>& described, std::string& text) const;

    const CMapReader& reader_;
    std::ostream& report_;
    std::vector<TagRelation> records_;
    TagId base_ = 0;
    uint32_t magic_ = 0;
    uint32_t bitmapCounter_ = 0;
    std::vector<std::string> names_;
    std::vector<uint8_t> scanBuffer_; // reused for every scanned tag
};

// A tag info text as people read it: class codes that are not four printable characters (an
// empty parent class is stored as 0xFFFFFFFF) become "none". The text the program builds, which
// vexlan-cli prints as it stands, keeps the stored bytes.
std::string WithReadableClassCodes(std::string text);

} // namespace vexlan
