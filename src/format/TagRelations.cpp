#include "format/TagRelations.h"

#include <algorithm>
#include <cstdio>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/TagPath.h"

namespace vexlan {

namespace {
constexpr uint32_t kScanLimit = 100000; // larger metadata is never scanned for references
const char* const kHyphenLine = "------------------------------------------------------\r\n";
} // namespace

void CTagRelations::Init(uint32_t tagCount, TagId base) {
    base_ = base;
    records_.assign(tagCount, TagRelation{});
}

void CTagRelations::Reset() {
    records_.clear();
    names_.clear();
    base_ = 0;
    bitmapCounter_ = 0;
}

void CTagRelations::SetPcModel(TagId id, ModelSlot model) {
    const int index = IndexOf(id);
    if (index >= 0)
        records_[static_cast<size_t>(index)].pcModel = model;
}

void CTagRelations::SetXboxModel(TagId id, ModelSlot model) {
    const int index = IndexOf(id);
    if (index >= 0)
        records_[static_cast<size_t>(index)].xboxModel = model;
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

void CTagRelations::ScanReferences() {
    for (size_t a = 0; a < records_.size(); ++a) {
        TagRelation& record = records_[a];
        if (record.classCode == tagclass::kBitm)
            record.bitmapOrdinal = bitmapCounter_++;
        const bool scanned = record.class2 == tagclass::kShdr || record.class2 == tagclass::kObje ||
                             record.class2 == tagclass::kItem;
        if (scanned && record.metaSize < kScanLimit)
            ScanTag(static_cast<int>(a));
    }
}

void CTagRelations::ScanTag(int index) {
    TagRelation& record = records_[static_cast<size_t>(index)];
    std::vector<uint8_t> words;
    if (!reader_.ReadBlock(record.metaOffset, record.metaSize / 4, 4, words, "tag metadata"))
        return;
    const std::string& name = names_[static_cast<size_t>(index)];
    for (size_t k = 0; k < words.size() / 4; ++k) {
        const TagId candidate = LoadAt<uint32_t>(words.data(), k * 4);
        const int target = IndexOf(candidate);
        if (target < 0)
            continue;
        const TagRelation& other = records_[static_cast<size_t>(target)];
        report_ << ClassText(record.classCode) << Format(": (%04X) ", index) << name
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

ModelSlot CTagRelations::GetPcModel(TagId id) const {
    const int index = IndexOf(id);
    if (index < 0 || static_cast<size_t>(index) + 1 >= records_.size())
        return kNoModel;
    return records_[static_cast<size_t>(index) + 1].pcModel;
}

ModelSlot CTagRelations::GetXboxModel(TagId id) const {
    const int index = IndexOf(id);
    if (index < 0 || static_cast<size_t>(index) + 1 >= records_.size())
        return kNoModel;
    return records_[static_cast<size_t>(index) + 1].xboxModel;
}

uint32_t CTagRelations::ShaderTexture(TagId shader) {
    const int index = IndexOf(shader);
    if (index < 0)
        return shader;
    const int bitmap = IndexOf(records_[static_cast<size_t>(index)].bitmapTags[0]);
    if (bitmap < 0)
        return shader;
    TagRelation& record = records_[static_cast<size_t>(bitmap)];
    record.bitmapUse = bitmapuse::kShader;
    return record.bitmapOrdinal;
}

void CTagRelations::MarkLightmap(TagId id) {
    const int index = IndexOf(id);
    if (index >= 0)
        records_[static_cast<size_t>(index)].bitmapUse = bitmapuse::kLightmap;
}

uint32_t CTagRelations::BitmapUse(TagId id) const {
    const int index = IndexOf(id);
    return index < 0 ? bitmapuse::kUnused : records_[static_cast<size_t>(index)].bitmapUse;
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
    text += Format("Tag ID: %08X ", id) + ClassLabel(record.classCode) + "  " +
            ClassLabel(record.class2) + "  " + ClassLabel(record.class3) + "  " + TagNameOf(id) +
            "\r\n";
    text += Format("Meta Offset: %08X\r\n", record.metaOffset);
    text += Format("Meta Size: %08X\r\n", record.metaSize);
    auto line = [&](const char* label, TagId field) {
        if (field != 0)
            text += Format("%s: %08X  ", label, field) + TagNameOf(field) + "\r\n";
    };
    line("ModelTag", record.modelTag);
    line("CollisionModelTag", record.collisionTag);
    line("ShaderTag", record.shaderTag);
    line("BaseTextureTag", record.bitmapTags[0]);
    for (size_t slot = 1; slot < record.bitmapTags.size(); ++slot)
        line("MultiTextureTag", record.bitmapTags[slot]);
    line("PhysicsTag", record.physicsTag);
    line("WeaponTag", record.weaponTag);
    if (record.modelTag != 0)
        DescribeTag(record.modelTag, described, text);
    if (record.shaderTag != 0)
        DescribeTag(record.shaderTag, described, text);
}

} // namespace vexlan
