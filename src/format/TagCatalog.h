#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "format/MapTypes.h"

namespace vexlan {

class CMapFile;

// The tags of one class that a browser shows, as indices into the tag index, in index order.
struct TagClassGroup {
    uint32_t classCode = 0;
    std::vector<int> tags;
};

// The open map's tags grouped by class for browsing, and the filter that finds them by part of
// their path. Made once per open map; filtering reads only what it keeps, so that it keeps pace
// with typing on maps of many thousand tags.
class CTagCatalog {
public:
    CTagCatalog() = default;
    explicit CTagCatalog(const CMapFile& map);

    // The classes with the tags whose path holds `filter` (letters of either case match, and a
    // slash matches a backslash), sorted
    // by class code; classes without such tags are left out. An empty filter keeps every tag.
    std::vector<TagClassGroup> Filter(const std::string& filter) const;

    size_t Count() const { return ids_.size(); }
    TagId Id(int index) const { return ids_[static_cast<size_t>(index)]; }
    uint32_t ClassCode(int index) const { return classes_[static_cast<size_t>(index)]; }
    const std::string& Path(int index) const { return paths_[static_cast<size_t>(index)]; }
    // The index of the tag with this id; -1 for none.
    int IndexOf(TagId id) const;

private:
    std::vector<TagId> ids_;
    std::vector<uint32_t> classes_;
    std::vector<std::string> paths_;
    std::vector<std::string> folded_; // the paths in lower case, for the filter
    std::vector<TagClassGroup> groups_;
};

} // namespace vexlan
