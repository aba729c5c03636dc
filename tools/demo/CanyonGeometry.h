#pragma once

// The demo level's structure BSP geometry: the open canyon (its ground in blocks, the pool's
// water, the bridge) and the bunker's rooms. Lightmap coordinates of the ground and the water
// are laid here; those of boxes and quads when they are baked (BakeQuads).

#include "demo/CanyonLevel.h"

namespace vexlan::demo {

// Texels a side of the ground's lightmap bitmap, which spans the ground edge to edge.
inline constexpr int kGroundLightmapSize = 512;
// The world units the ground's base map spans along x and along y, from the ground's corner.
inline constexpr float kGroundBaseSpan = 256.0f;

CanyonOutside MakeOutside(const CTerrainMesh& terrain);
CanyonBunker MakeBunker();

// Where the ground's lightmap has its texel (i, j): the texel centres reach from edge to edge.
float GroundTexelX(int i);
float GroundTexelY(int j);

} // namespace vexlan::demo
