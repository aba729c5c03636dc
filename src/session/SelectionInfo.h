#pragma once

#include <optional>
#include <string>

#include "session/Document.h"

namespace vexlan {

// The Selection Info text of object `index` of class `mode`, or of submesh `index` of BSP `bsp`
// in "BSP Mesh Info" mode; nothing when the dialog must not change.
std::optional<std::string> SelectionInfoText(const CLoadedMap& map, ObjectClass mode, int index,
                                             int bsp);
// The same for what the document has selected; nothing when nothing is.
std::optional<std::string> SelectionInfoText(const CDocument& document);

} // namespace vexlan
