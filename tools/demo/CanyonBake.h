#pragma once

// The demo level's light, baked as a level compiler bakes it into lightmaps.

#include "demo/CanyonLevel.h"

namespace vexlan::demo {

// Bakes the lightmap pages of `level` (its geometry, placements and images made) and gives its
// boxes and quads their lightmap coordinates: the ground (lit at the water where the pool is) and
// the bridge in the low sun, shadowed by the walls, the bridge and the scenery (the pines through
// the gaps between their needles); the bunker by its lamps and by the sun through its window.
void BakeCanyon(CanyonLevelData& level);

} // namespace vexlan::demo
