#pragma once

#include <vector>

#include "demo/Lighting.h"
#include "demo/Procedural.h"
#include "demo/Terrain.h"
#include "mapwriter/Content.h"
#include "mapwriter/MapWriter.h"

namespace vexlan::demo {

// The images of the demo level's bitmaps, made once for every map version.
struct CanyonImages {
    Image groundBase; // the painted base map of the ground: colour, and grass (1) or rock (0)
    Image grassDetail, rockDetail, groundDetail;
    Image grass, rock, metal;
    Image camouflage, tyre, bark, needles, gunmetal, health, uniform, crate, boulder;
    Image water, glass, glow, sky;
};

// The open canyon: its ground, the pool's water, the bridge.
struct CanyonOutside {
    std::vector<mapwriter::BspMaterialDesc> ground; // one material per block of the ground
    mapwriter::BspMaterialDesc water;
    mapwriter::BspMaterialDesc bridge;
};

// The bunker's rooms: a hall of rock walls on a metal floor, a window of glass in its west wall
// looking onto a lawn, lamps that glow under its roof. It stands apart from the canyon, so that
// none of the canyon's objects stands in it.
struct CanyonBunker {
    mapwriter::BspMaterialDesc floor, walls, lawn, glass;
    mapwriter::BspMaterialDesc glow; // unlit (its lightmap's index is -1), added to what is behind
    std::vector<Vec> lamps;          // where its lamps hang
};

// The demo level's structure BSP geometry with its baked lightmaps, its placements and images:
// the same for every map version, so it is made (and its light baked, which takes a while) once
// for all of them. Placements name palette indices; the palettes are in BuildCanyon.
struct CanyonLevelData {
    CTerrainMesh terrain;
    CanyonOutside outside;
    CanyonBunker bunker;
    LightmapPage terrainPage; // the canyon's lightmap bitmaps 0 (ground and water) and 1 (bridge)
    LightmapPage bridgePage;
    LightmapPage hallPage; // the bunker's lightmap bitmap 0
    mapwriter::PerClass<mapwriter::PlacementDesc> objects;
    CanyonImages images;
};
CanyonLevelData MakeCanyonLevel();

// The demo level: a canyon with a river bed, a pool, rock walls, a metal bridge, a bunker, and
// objects of every class standing on the ground; its ground one blended environment shader
// whose painted base map chooses between grass and rock detail; lit by lightmaps baked from a
// low sun (soft shadows cast by the walls, the bridge, the bunker and the scenery) and the sky;
// water, glass and glowing lamps drawn blended; a sky dome. The same level for PC (7), Xbox (5)
// and Custom Edition (609) maps.
void BuildCanyon(mapwriter::CMapWriter& map);
void BuildCanyon(mapwriter::CMapWriter& map, const CanyonLevelData& level);

} // namespace vexlan::demo
