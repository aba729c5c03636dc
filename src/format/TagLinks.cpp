/*
 * Builds links between tags in two passes. The first uses the references ReferencesOf reports for
 * each tag's relation record. The second scans each tag's metadata word by word for a tag id whose
 * word three before is one of that tag's class codes. Add records each link once in from_, and
 * records in to_ the tags naming each target, kept sorted. From and To can thus answer from either
 * side, and out-of-range indices get shared empty vectors.
 */
#include "format/TagLinks.h"

#include <algorithm>

#include "common/Bytes.h"
#include "format/MapReader.h"
#include "format/TagClassNames.h"
#include "format/TagReferences.h"
#include "format/TagRelations.h"

namespace vexlan {

namespace {

// A 16-byte tag reference holds its class at word 0 and its id at word 3 (kTagRefId is 0x0C), so
// the scan starts at word 3 to have a class word to look back at.
constexpr size_t kClassBeforeId = 3; // words from a tag reference's class to its id

const std::vector<TagLink> kNoLinks;
const std::vector<int> kNoTags;

bool IsOfClass(const TagRelation& tag, uint32_t code) {
    // 0 and 0xFFFFFFFF mark an empty class slot, so they never match, even against a tag whose
    // class2 or class3 is empty.
    return code != 0 && code != 0xFFFFFFFFu &&
           (code == tag.classCode || code == tag.class2 || code == tag.class3);
}

} // namespace

CTagLinks::CTagLinks(const CMapReader& reader, const CTagRelations& relations)
    : from_(relations.Count()), to_(relations.Count()) {
    const int count = static_cast<int>(relations.Count());
    for (int index = 0; index < count; ++index) {
        for (const TagReference& reference : ReferencesOf(relations.Record(index)))
            Add(index, relations.IndexOf(reference.id), reference.label);
    }
    std::vector<uint8_t> copy;
    for (int index = 0; index < count; ++index) {
        const TagRelation& tag = relations.Record(index);
        // Rounded down to whole words: a metaSize of 30 scans 28 bytes.
        const uint64_t length = tag.metaSize / 4 * 4;
        if (tag.metaOffset == 0 || length == 0 || !reader.Fits(tag.metaOffset, length))
            continue;
        // ViewQuietly logs nothing, and a failed Read is skipped too, so unreadable metadata drops
        // a tag from the scan without a red line.
        const uint8_t* words = reader.ViewQuietly(tag.metaOffset, length);
        if (words == nullptr) { // not mapped: read, quietly too
            copy.resize(length);
            if (!reader.Read(tag.metaOffset, copy.data(), copy.size()))
                continue;
            words = copy.data();
        }
        // A word equal to a known tag id counts only when the word three before names one of that
        // tag's classes, which keeps chance matches out.
        for (size_t k = kClassBeforeId; k < length / 4; ++k) {
            const int target = relations.IndexOf(LoadAt<uint32_t>(words, k * 4));
            if (target < 0)
                continue;
            const TagRelation& named = relations.Record(target);
            // Stored as it is in the file; the tag index's classes are kept byte-swapped.
            const uint32_t code = SwapBytes(LoadAt<uint32_t>(words, (k - kClassBeforeId) * 4));
            if (IsOfClass(named, code))
                Add(index, target, TagClassTitle(named.classCode));
        }
    }
}

void CTagLinks::Add(int from, int target, const std::string& label) {
    const int count = static_cast<int>(from_.size());
    // Self links and indices outside the table are dropped, including the -1 that IndexOf gives
    // for an unknown id.
    if (from < 0 || from >= count || target < 0 || target >= count || from == target)
        return;
    std::vector<TagLink>& links = from_[static_cast<size_t>(from)];
    // Duplicates are checked by target only, so a link already made in the first pass keeps its
    // ReferencesOf label over a later scan's class title.
    if (std::any_of(links.begin(), links.end(),
                    [target](const TagLink& link) { return link.target == target; }))
        return;
    links.push_back({target, label});
    std::vector<int>& naming = to_[static_cast<size_t>(target)];
    // Inserting at upper_bound keeps each to_ list ascending without a later sort.
    naming.insert(std::upper_bound(naming.begin(), naming.end(), from), from);
}

const std::vector<TagLink>& CTagLinks::From(int index) const {
    return index >= 0 && static_cast<size_t>(index) < from_.size()
               ? from_[static_cast<size_t>(index)]
               : kNoLinks;
}

const std::vector<int>& CTagLinks::To(int index) const {
    return index >= 0 && static_cast<size_t>(index) < to_.size() ? to_[static_cast<size_t>(index)]
                                                                 : kNoTags;
}

} // namespace vexlan
