#pragma once

#include <string>
#include <vector>

#include "format/MapTypes.h"

namespace vexlan {

class CTagRelations;
struct TagRelation;

// One tag that another refers to, named as the tag info text names it ("ModelTag").
struct TagReference {
    std::string label;
    TagId id = 0;
};

// The references of a tag in the order of its tag info text's lines: model, collision model,
// shader, base texture, multi-textures, physics, weapon; fields that name no tag are left out.
std::vector<TagReference> ReferencesOf(const TagRelation& record);
// The same for the tag with `id`; empty for an unknown id.
std::vector<TagReference> ReferencesOf(const CTagRelations& relations, TagId id);

} // namespace vexlan
