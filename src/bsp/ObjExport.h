#pragma once

#include <string>

#include "bsp/BspManager.h"
#include "common/Outcome.h"

namespace vexlan {

// The OBJ lines of every submesh of `bsp`: a group per submesh, positions and 1-based faces;
// `base` and `comment` run on through the file.
std::string ObjText(const CBsp& bsp, long long& base, long long& comment);

// Writes BSP `bsp` as a Wavefront OBJ file; fails quietly when there is nothing to write
// (no BSP, or a map without geometry).
Outcome ExportObj(const CBspManager& bsps, int bsp, MapLayout layout, const std::string& path);

} // namespace vexlan
