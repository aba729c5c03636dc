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
};

// Where a model was loaded: the model list of its layout and its slot there.
struct ModelRegistration {
    TagId id = 0;
    bool xbox = false;
    ModelSlot slot = kNoModel;
};

// The per-map table of tags: lookups by id, model lookups and the tag info text. Compiled once
// at open from the tag entries, the models loaded and a scan of metadata for tag ids; read only
// from then on.
class CTagRelations {
public:
    explicit CTagRelations(const CMapReader& reader) : reader_(reader) {}

    // `magic` turns the addresses inside item collections into file offsets.
    void Init(uint32_t tagCount, TagId base, uint32_t magic = 0);
    void Reset();
    void RegisterModel(const ModelRegistration& model);
    // `name` is the text at the entry's path offset, as the tag index read it.
    void AddTag(int index, const TagEntry& entry, uint32_t metaSize, const std::string& name);
    // Scans the metadata of shaders and objects for the tags they name; each reference found is
    // a line of `report` when one is wanted.
    void ScanReferences(std::ostream* report);

    int IndexOf(TagId id) const;
    // The model of an object or item collection: the one it names itself; failing that, the
    // model of the tag that follows it in the index.
    ModelSlot GetPcModel(TagId id) const;
    ModelSlot GetXboxModel(TagId id) const;
    // The texture index of the shader's first bitmap; the shader's id itself when it has none
    // (an index that binds nothing).
    uint32_t TextureOfShader(TagId shader) const;
    // The tag index of the first bitmap a shader names; -1 for none.
    int ShaderBitmapIndex(TagId shader) const;
    std::string TagNameOf(TagId id) const;
    std::string TagInfoText(TagId id) const;

    uint32_t Count() const { return static_cast<uint32_t>(records_.size()); }
    // What turns the map's addresses into file offsets.
    uint32_t Magic() const { return magic_; }
    const TagRelation& Record(int index) const { return records_[static_cast<size_t>(index)]; }

private:
    void ScanTag(int index, std::ostream* report);
    void ResolveOwnModel(TagRelation& record);
    void ResolveCollectionModel(TagRelation& record);
    const TagRelation* ModelHolder(TagId id) const;
    void ApplyReference(TagRelation& record, int target);
    TagId StoredId(int index) const { return static_cast<uint32_t>(index) * 0x10001u + base_; }
    void DescribeTag(TagId id, std::set<int>& described, std::string& text) const;

    const CMapReader& reader_;
    std::vector<TagRelation> records_;
    TagId base_ = 0;
    uint32_t magic_ = 0;
    uint32_t bitmapCounter_ = 0;
    std::vector<std::string> names_;
};

// A tag info text as people read it: class codes that are not four printable characters (an
// empty parent class is stored as 0xFFFFFFFF) become "none". The text the program builds, which
// vexlan-cli prints as it stands, keeps the stored bytes.
std::string WithReadableClassCodes(std::string text);

} // namespace vexlan
