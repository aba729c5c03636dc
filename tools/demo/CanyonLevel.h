#pragma once

#include <utility>
#include <vector>

#include "demo/Lighting.h"
#include "mapwriter/Content.h"
#include "mapwriter/MapWriter.h"

namespace vexlan::demo {

// The demo level's structure BSP geometry with its baked lightmaps: the same for every map
// version, so it is made (and its light baked, which takes a while) once for all of them.
struct CanyonLevelData {
    std::vector<std::pair<int, mapwriter::BspMaterialDesc>> terrain; // surface and material
    mapwriter::BspMaterialDesc bridge;
    mapwriter::BspMaterialDesc hallFloor;
    mapwriter::BspMaterialDesc hallWalls;
    LightmapPage terrainPage; // the canyon's lightmap bitmaps 0 (terrain) and 1 (bridge)
    LightmapPage bridgePage;
    LightmapPage hallPage; // the bunker's lightmap bitmap 0
};
CanyonLevelData MakeCanyonLevel();

// The demo level: a canyon with a river bed, rock walls, a metal bridge, an interior room, and
// objects of every class standing on the ground; lit by lightmaps baked from a low sun (shadows
// cast by the walls, the bridge and the bunker) and the sky, its terrain with a detail map, its
// pines with alpha-tested needles, a sky dome. The same level for PC (7), Xbox (5) and Custom
// Edition (609) maps.
void BuildCanyon(mapwriter::CMapWriter& map);
void BuildCanyon(mapwriter::CMapWriter& map, const CanyonLevelData& level);

// The height of the terrain surface at (x, y), exactly on its triangles.
float SurfaceHeight(float x, float y);

} // namespace vexlan::demo
