/*
 * Builds a catalog of the map's tags from its tag index: parallel vectors of ids, classes, paths
 * and folded paths, all indexed by tag index, plus one group per class code. Filter walks those
 * groups and tests each tag's folded path against the folded filter text. The folding done once at
 * construction is what makes matching ignore case and slash direction. IndexOf maps a tag id back
 * to its index by linear search.
 */
#include "format/TagCatalog.h"

#include <algorithm>
#include <map>

#include "format/MapFile.h"

namespace vexlan {

namespace {

// Letters of either case, and either slash (tag paths use backslashes; people type both).
char Fold(char c) {
    if (c == '/')
        return '\\';
    // Only ASCII A to Z are lowered; every other byte, non-ASCII ones included, passes unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), Fold);
    return text;
}

// Sorted as people read class codes: by their characters in reading order.
bool ReadsBefore(uint32_t a, uint32_t b) {
    // The low byte is the first character, as MakeClass packs it, so comparing from shift 0 upward
    // orders codes by their text as unsigned bytes: "bitm" comes before "scnr".
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace

CTagCatalog::CTagCatalog(const CMapFile& map) {
    const std::vector<TagEntry>& entries = map.Entries();
    ids_.reserve(entries.size());
    classes_.reserve(entries.size());
    paths_.reserve(entries.size());
    folded_.reserve(entries.size());
    std::map<uint32_t, size_t> groupOf;
    for (size_t i = 0; i < entries.size(); ++i) {
        ids_.push_back(entries[i].id);
        classes_.push_back(entries[i].classCode);
        paths_.push_back(map.GetTagName(static_cast<int>(i)));
        folded_.push_back(Folded(paths_.back()));
        // groupOf remembers each class's slot in groups_, and emplace adds a slot only the first
        // time a class is seen, so each group's tags stay in index order.
        const auto [at, added] = groupOf.emplace(entries[i].classCode, groups_.size());
        if (added)
            groups_.push_back({entries[i].classCode, {}});
        groups_[at->second].tags.push_back(static_cast<int>(i));
    }
    // Sorting after every tag is placed keeps each group's list intact; groupOf's slots no longer
    // match afterwards, but nothing reads them.
    std::sort(groups_.begin(), groups_.end(), [](const TagClassGroup& a, const TagClassGroup& b) {
        return ReadsBefore(a.classCode, b.classCode);
    });
}

std::vector<TagClassGroup> CTagCatalog::Filter(const std::string& filter) const {
    if (filter.empty())
        return groups_;
    const std::string wanted = Folded(filter);
    std::vector<TagClassGroup> found;
    for (const TagClassGroup& group : groups_) {
        TagClassGroup kept{group.classCode, {}};
        for (int index : group.tags) {
            // This is a substring test on folded text, so the filter "a/b" matches a path holding
            // "A\b".
            if (folded_[static_cast<size_t>(index)].find(wanted) != std::string::npos)
                kept.tags.push_back(index);
        }
        if (!kept.tags.empty())
            found.push_back(std::move(kept));
    }
    return found;
}

int CTagCatalog::IndexOf(TagId id) const {
    const auto found = std::find(ids_.begin(), ids_.end(), id);
    // When ids repeat, the first tag with the id is returned.
    return found == ids_.end() ? -1 : static_cast<int>(found - ids_.begin());
}

} // namespace vexlan
