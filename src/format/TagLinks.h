#pragma once

#include <string>
#include <vector>

#include "format/MapTypes.h"

namespace vexlan {

class CMapReader;
class CTagRelations;

// A reference from one tag to another, named for people: the tag info text's name for the field
// ("ModelTag"), or the class of the tag it names ("soso shader_model").
struct TagLink {
    int target = -1; // the tag index named
    std::string label;
};

// Every reference between the tags of a map, both ways: what a tag's data names (a model its
// shaders, a shader its bitmaps, an object its model, collision, physics and weapon, an item
// collection its items, a scenario its palettes) and which tags name it. Made once per open map.
class CTagLinks {
public:
    CTagLinks() = default;
    // The references the tag relations know (in the order of the tag info text), then every tag
    // reference the tags' metadata holds: a class code and, twelve bytes on, the id of a tag of
    // that class or of a class it derives from. Metadata that cannot be read is passed over
    // quietly: the open has reported it.
    CTagLinks(const CMapReader& reader, const CTagRelations& relations);

    // A reference found elsewhere than in the metadata (a structure BSP's lightmap and shaders).
    // Nothing for a tag that does not exist, a reference to itself, or one already known.
    void Add(int from, int target, const std::string& label);

    size_t Count() const { return from_.size(); }
    // What the tag names, each tag once; empty for an index outside the map.
    const std::vector<TagLink>& From(int index) const;
    // The tags that name it, in index order, each once.
    const std::vector<int>& To(int index) const;

private:
    std::vector<std::vector<TagLink>> from_;
    std::vector<std::vector<int>> to_;
};

} // namespace vexlan
