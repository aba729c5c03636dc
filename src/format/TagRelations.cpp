#include "format/TagRelations.h"

#include <algorithm>
#include <cstdio>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/TagPath.h"
#include "format/TagReferences.h"

namespace vexlan {

namespace {
constexpr uint32_t kScanLimit = 100000;       // larger metadata is never scanned for references
constexpr uint32_t kObjectModelId = 0x34;     // the TagId of the model reference at +0x28
constexpr uint32_t kPermutationSize = 84;     // of an item collection's permutation
constexpr uint32_t kPermutationItemId = 0x30; // the TagId of its item reference at +0x24
const char* const kHyphenLine = "------------------------------------------------------\r\n";

// Tags that begin with the object block: every class whose parent or grandparent is obje, and
// items, whose grandparent it is.
bool IsObjectTag(const TagRelation& record) {
    return record.class2 == tagclass::kObje || record.class3 == tagclass::kObje ||
           record.class2 == tagclass::kItem;
}

bool IsModelTag(const TagRelation& record) {
    return record.classCode == tagclass::kMod2 || record.classCode == tagclass::kMode;
}
} // namespace

void CTagRelations::Init(uint32_t tagCount, TagId base, uint32_t magic) {
    base_ = base;
    magic_ = magic;
    records_.assign(tagCount, TagRelation{});
}

void CTagRelations::Reset() {
    records_.clear();
    names_.clear();
    base_ = 0;
    magic_ = 0;
    bitmapCounter_ = 0;
}

void CTagRelations::RegisterModel(const ModelRegistration& model) {
    const int index = IndexOf(model.id);
    if (index < 0)
        return;
    TagRelation& record = records_[static_cast<size_t>(index)];
    (model.xbox ? record.xboxModel : record.pcModel) = model.slot;
}

void CTagRelations::AddTag(int index, const TagEntry& entry, uint32_t metaSize,
                           const std::string& name) {
    if (index < 0 || static_cast<size_t>(index) >= records_.size())
        return;
    TagRelation& record = records_[static_cast<size_t>(index)];
    record.classCode = entry.classCode;
    record.class2 = entry.class2;
    record.class3 = entry.class3;
    record.id = entry.id;
    record.metaOffset = entry.metaOffset;
    record.metaSize = metaSize;
    names_.push_back(name);
}

int CTagRelations::IndexOf(TagId id) const {
    const uint32_t difference = id - base_;
    const uint32_t lo = difference & 0xFFFF;
    const int halves = static_cast<int>(difference >> 16) - static_cast<int>(lo);
    if (lo >= records_.size())
        return -1;
    if (halves == 0 || halves == 2 || halves == 3 || halves == 4)
        return static_cast<int>(lo);
    return -1;
}

void CTagRelations::ScanReferences(std::ostream* report) {
    for (size_t a = 0; a < records_.size(); ++a) {
        TagRelation& record = records_[a];
        if (record.classCode == tagclass::kBitm)
            record.bitmapOrdinal = bitmapCounter_++;
        const bool scanned = record.class2 == tagclass::kShdr || IsObjectTag(record);
        if (scanned && record.metaSize < kScanLimit)
            ScanTag(static_cast<int>(a), report);
        // After the scan, which keeps the last model it meets: a weapon's first-person model.
        if (IsObjectTag(record))
            ResolveOwnModel(record);
    }
    // Collections after every object, whose models they take.
    for (TagRelation& record : records_) {
        if (record.classCode == tagclass::kItmc)
            ResolveCollectionModel(record);
    }
}

// An object's model is the mod2 or mode tag that its own model reference names. Real maps place
// a model once for all the objects that share it, so the tag after an object is no guide.
void CTagRelations::ResolveOwnModel(TagRelation& record) {
    if (record.metaOffset == 0)
        return; // no metadata in this map
    uint32_t id = 0;
    if (!reader_.Read(uint64_t{record.metaOffset} + kObjectModelId, &id, sizeof id))
        return;
    const int target = IndexOf(id);
    if (target < 0 || !IsModelTag(records_[static_cast<size_t>(target)]))
        return;
    const TagRelation& model = records_[static_cast<size_t>(target)];
    record.modelTag = StoredId(target);
    record.pcModel = model.pcModel;
    record.xboxModel = model.xboxModel;
    record.ownModel = true;
}

// Multiplayer equipment names an item collection; it shows the model of the first item in the
// collection's permutations that has one.
void CTagRelations::ResolveCollectionModel(TagRelation& record) {
    uint8_t block[8];
    if (record.metaOffset == 0 || !reader_.Read(record.metaOffset, block, sizeof block))
        return;
    std::vector<uint8_t> permutations;
    reader_.ReadBlock(LoadAt<uint32_t>(block, kBlockRefPointer) - magic_,
                      LoadAt<int32_t>(block, kBlockRefCount), kPermutationSize, permutations,
                      "item collection permutations");
    for (size_t p = 0; p < permutations.size() / kPermutationSize; ++p) {
        const TagId item =
            LoadAt<uint32_t>(permutations.data(), p * kPermutationSize + kPermutationItemId);
        const ModelSlot pc = GetPcModel(item), xbox = GetXboxModel(item);
        if (pc == kNoModel && xbox == kNoModel)
            continue;
        record.modelTag = records_[static_cast<size_t>(IndexOf(item))].modelTag;
        record.pcModel = pc;
        record.xboxModel = xbox;
        record.ownModel = true;
        return;
    }
}

void CTagRelations::ScanTag(int index, std::ostream* report) {
    TagRelation& record = records_[static_cast<size_t>(index)];
    CMapView words; // scanned in place: the metadata of all tags is most of a map
    if (!reader_.ViewBlock(record.metaOffset, record.metaSize / 4, 4, words, "tag metadata"))
        return;
    const std::string& name = names_[static_cast<size_t>(index)];
    for (size_t k = 0; k < words.size() / 4; ++k) {
        const TagId candidate = LoadAt<uint32_t>(words.data(), k * 4);
        const int target = IndexOf(candidate);
        if (target < 0)
            continue;
        const TagRelation& other = records_[static_cast<size_t>(target)];
        if (report != nullptr)
            *report << ClassText(record.classCode) << Format(": (%04X) ", index) << name
                    << Format("  (%08X) (%08X) Sub-Tag (", candidate,
                              static_cast<uint32_t>(0x800 + 4 * k))
                    << ClassText(other.classCode) << "): " << names_[static_cast<size_t>(target)]
                    << "\n";
        ApplyReference(record, target);
    }
}

void CTagRelations::ApplyReference(TagRelation& record, int target) {
    const TagRelation& other = records_[static_cast<size_t>(target)];
    const TagId id = StoredId(target);
    switch (other.classCode) {
    case tagclass::kMod2:
        record.modelTag = id;
        record.pcModel = other.pcModel;
        break;
    case tagclass::kMode:
        record.modelTag = id;
        record.xboxModel = other.xboxModel;
        break;
    case tagclass::kPphy:
        record.physicsTag = id;
        break;
    case tagclass::kColl:
        record.collisionTag = id;
        break;
    case tagclass::kSoso:
        record.shaderTag = id;
        break;
    case tagclass::kWeap:
        record.weaponTag = id;
        break;
    default:
        break;
    }
    if (record.class2 == tagclass::kShdr && other.classCode == tagclass::kBitm) {
        for (TagId& slot : record.bitmapTags) {
            if (slot == 0) {
                slot = id;
                break;
            }
        }
    }
}

// The record whose model fields answer for `id`: its own when it names its model itself, else
// the next one in the index, which is where the model follows the tag that uses it.
const TagRelation* CTagRelations::ModelHolder(TagId id) const {
    const int index = IndexOf(id);
    if (index < 0)
        return nullptr;
    const size_t at = static_cast<size_t>(index);
    if (records_[at].ownModel)
        return &records_[at];
    return at + 1 < records_.size() ? &records_[at + 1] : nullptr;
}

ModelSlot CTagRelations::GetPcModel(TagId id) const {
    const TagRelation* holder = ModelHolder(id);
    return holder != nullptr ? holder->pcModel : kNoModel;
}

ModelSlot CTagRelations::GetXboxModel(TagId id) const {
    const TagRelation* holder = ModelHolder(id);
    return holder != nullptr ? holder->xboxModel : kNoModel;
}

int CTagRelations::ShaderBitmapIndex(TagId shader) const {
    const int index = IndexOf(shader);
    return index < 0 ? -1 : IndexOf(records_[static_cast<size_t>(index)].bitmapTags[0]);
}

uint32_t CTagRelations::TextureOfShader(TagId shader) const {
    const int bitmap = ShaderBitmapIndex(shader);
    return bitmap < 0 ? shader : records_[static_cast<size_t>(bitmap)].bitmapOrdinal;
}

std::string CTagRelations::TagNameOf(TagId id) const {
    const int index = IndexOf(id);
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        return {};
    return names_[static_cast<size_t>(index)];
}

std::string CTagRelations::TagInfoText(TagId id) const {
    std::string text;
    std::set<int> described;
    DescribeTag(id, described, text);
    return text;
}

// Each tag is described once per text, so references that lead back to a tag already shown
// end there instead of going round for ever.
void CTagRelations::DescribeTag(TagId id, std::set<int>& described, std::string& text) const {
    const int index = IndexOf(id);
    if (index < 0 || !described.insert(index).second)
        return;
    const TagRelation& record = records_[static_cast<size_t>(index)];
    text += kHyphenLine;
    text += Format("Tag ID: %08X ", id) + ClassText(record.classCode) + "  " +
            ClassText(record.class2) + "  " + ClassText(record.class3) + "  " + TagNameOf(id) +
            "\r\n";
    text += Format("Meta Offset: %08X\r\n", record.metaOffset);
    text += Format("Meta Size: %08X\r\n", record.metaSize);
    for (const TagReference& reference : ReferencesOf(record))
        text += Format("%s: %08X  ", reference.label.c_str(), reference.id) +
                TagNameOf(reference.id) + "\r\n";
    if (record.modelTag != 0)
        DescribeTag(record.modelTag, described, text);
    if (record.shaderTag != 0)
        DescribeTag(record.shaderTag, described, text);
}

// The "Tag ID:" lines hold each class code as its four stored bytes, fixed in place after the
// id: "Tag ID: XXXXXXXX cccc  cccc  cccc  path".
std::string WithReadableClassCodes(std::string text) {
    static constexpr char kLead[] = "Tag ID: ";
    static constexpr size_t kFirstCode = sizeof kLead - 1 + 9;
    size_t line = 0;
    while (line < text.size()) {
        if (text.compare(line, sizeof kLead - 1, kLead) == 0) {
            for (size_t field = 0; field < 3; ++field) {
                const size_t at = line + kFirstCode + field * 6;
                if (at + 4 > text.size())
                    break;
                uint32_t code = 0;
                for (size_t i = 0; i < 4; ++i)
                    code |= static_cast<uint32_t>(static_cast<uint8_t>(text[at + i])) << (8 * i);
                text.replace(at, 4, ClassLabel(code)); // four characters either way
            }
        }
        const size_t end = text.find('\n', line);
        line = end == std::string::npos ? text.size() : end + 1;
    }
    return text;
}

} // namespace vexlan
