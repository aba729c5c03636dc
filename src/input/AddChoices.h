#pragma once

#include <string>
#include <vector>

#include "session/LoadedMap.h"
#include "session/RecordEdits.h"

namespace vexlan {

// One thing Edit > Add... offers for a class: what people read and what the placement is.
struct AddChoice {
    std::string text;
    PlacementKind kind;
};

// What a new placement of `objectClass` can be: object classes their palette's entries by tag
// path, then the map's tags of the class that the palette has no entry for yet; multiplayer
// equipment the map's item collections; netgame flags the flag types; player spawns one
// choice (team 0).
std::vector<AddChoice> AddChoicesFor(const CLoadedMap& map, ObjectClass objectClass);

} // namespace vexlan
