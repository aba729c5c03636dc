#pragma once

#include "mapwriter/MapWriter.h"

namespace vexlan::demo {

// The demo level: a canyon with a river bed, rock walls, a metal bridge, an interior room, and
// objects of every class standing on the ground. The same level for PC (7), Xbox (5) and Custom
// Edition (609) maps.
void BuildCanyon(mapwriter::CMapWriter& map);

// The height of the terrain surface at (x, y), exactly on its triangles.
float SurfaceHeight(float x, float y);

} // namespace vexlan::demo
