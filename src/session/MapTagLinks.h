#pragma once

#include "format/TagLinks.h"

namespace vexlan {

class CLoadedMap;

// Every reference between the tags of a loaded map: what their metadata names (CTagLinks) and
// what each structure BSP names in its own data, which no tag's metadata holds: its lightmap
// bitmap and the shaders of its surfaces. Empty for a closed map.
CTagLinks TagLinksOf(const CLoadedMap& map);

} // namespace vexlan
