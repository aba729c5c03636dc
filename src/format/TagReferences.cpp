/*
 * Lists the tags a TagRelation record refers to as label and id pairs, in a fixed order, leaving
 * out fields that hold zero. The CTagRelations overload first finds the record's index by id and
 * gives an empty list when there is none.
 */
#include "format/TagReferences.h"

#include "format/TagRelations.h"

namespace vexlan {

std::vector<TagReference> ReferencesOf(const TagRelation& record) {
    std::vector<TagReference> references;
    auto add = [&](const char* label, TagId field) {
        if (field != 0)
            references.push_back({label, field});
    };
    add("ModelTag", record.modelTag);
    add("CollisionModelTag", record.collisionTag);
    add("ShaderTag", record.shaderTag);
    add("BaseTextureTag", record.bitmapTags[0]);
    // Slot 0 is the base texture, and every later slot is a multi-texture.
    for (size_t slot = 1; slot < record.bitmapTags.size(); ++slot)
        add("MultiTextureTag", record.bitmapTags[slot]);
    add("PhysicsTag", record.physicsTag);
    add("WeaponTag", record.weaponTag);
    return references;
}

std::vector<TagReference> ReferencesOf(const CTagRelations& relations, TagId id) {
    const int index = relations.IndexOf(id);
    return index < 0 ? std::vector<TagReference>{} : ReferencesOf(relations.Record(index));
}

} // namespace vexlan
