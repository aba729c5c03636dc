#pragma once

// Where the demo level's objects stand: every class, on the ground (or on what holds them).

#include "demo/Terrain.h"
#include "mapwriter/Content.h"

namespace vexlan::demo {

// The scenery palette's entries, in order.
enum SceneryType : int16_t { kPine, kBoulder, kCrate, kWeaponStand };

// Placements by class; objects name their palette index (MP equipment its collection: 0 rifles,
// 1 health packs, in `item`, which BuildCanyon turns into the tag).
mapwriter::PerClass<mapwriter::PlacementDesc> PlaceObjects(const CTerrainMesh& terrain);

} // namespace vexlan::demo
