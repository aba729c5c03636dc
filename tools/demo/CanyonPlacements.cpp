/*
 * Places the demo level's objects on the canyon floor, setting each height from the terrain at its
 * x and y and most positions relative to the river's centre line at given y values. PlaceObjects
 * fills one list per object class. Each type is an index into that class's palette, built in
 * BuildCanyon; spawns and flags use -1. The racked rifle copies the weapon stand's placement, so
 * it moves with the stand.
 */
#include "demo/CanyonPlacements.h"

#include <cmath>

#include "demo/Models.h"
#include "demo/Procedural.h"

namespace vexlan::demo {

using mapwriter::PlacementDesc;

namespace {

constexpr float kQuarterTurn = 1.5708f;
constexpr float kBridgeY = 40.0f;

// z is the terrain height at (x, y), so every object starts on the ground; callers add any lift
// afterwards.
PlacementDesc Placed(const CTerrainMesh& terrain, int16_t type, float x, float y, float yaw = 0) {
    PlacementDesc p;
    p.type = type;
    p.x = x;
    p.y = y;
    p.z = terrain.HeightAt(x, y);
    p.yaw = yaw;
    return p;
}

} // namespace

mapwriter::PerClass<PlacementDesc> PlaceObjects(const CTerrainMesh& terrain) {
    mapwriter::PerClass<PlacementDesc> objects;
    const auto placed = [&terrain](int16_t type, float x, float y, float yaw = 0) {
        return Placed(terrain, type, x, y, yaw);
    };
    objects[ObjectClass::Vehicles] = {placed(0, RiverCentre(-20) + 2, -20, 1.4f),
                                      placed(0, RiverCentre(60) - 3, 60, -1.2f)};
    auto& scenery = objects[ObjectClass::Scenery];
    for (int i = 0; i < 40; ++i) { // pines on the grassy slopes, boulders below the cliffs
        // Pines step 5.5 units from y = -110. Up to i = 26 (y = 33) they stay put; from i = 27
        // (38.5) they jump 14 units to 52.5, leaving no pine between 33 and 52.5 around the bridge
        // at 40.
        float y = -110.0f + static_cast<float>(i) * 5.5f;
        if (y > kBridgeY - 7.0f) // none under the bridge
            y += 14.0f;
        // Even pines stand east of the river, odd ones west.
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float away = 18.0f + 8.0f * Fractal(static_cast<float>(i), 3, 5);
        scenery.push_back(placed(kPine, RiverCentre(y) + side * away, y, static_cast<float>(i)));
    }
    for (int i = 0; i < 16; ++i) {
        const float y = -100.0f + static_cast<float>(i) * 13.0f;
        // Boulders alternate 9 units to either side of the river, every 13 units along y.
        const float x = RiverCentre(y) + (i % 2 == 0 ? -9.0f : 9.0f);
        scenery.push_back(placed(kBoulder, x, y, static_cast<float>(i) * 0.7f));
    }
    // Crates: three near the first vehicle, two by a bridge pillar; side by side across the
    // diagonal a new camera looks along, so that none hides another from it.
    scenery.push_back(placed(kCrate, -0.6f, -25.0f, 0.3f));
    scenery.push_back(placed(kCrate, 0.9f, -26.6f, 1.1f));
    scenery.push_back(placed(kCrate, -2.2f, -23.5f, 0.75f));
    scenery.push_back(placed(kCrate, RiverCentre(kBridgeY) + 16.5f, 36.5f, 0.2f));
    scenery.push_back(placed(kCrate, RiverCentre(kBridgeY) + 18.0f, 35.0f, 0.9f));
    // The stand's rifle lies across that diagonal too.
    const PlacementDesc stand = placed(kWeaponStand, 2.6f, -22.0f, -0.785f);
    scenery.push_back(stand);

    auto& weapons = objects[ObjectClass::Weapons];
    for (float y : {-40.0f, -5.0f, 25.0f, 80.0f}) {
        // Lying on its side.
        PlacementDesc rifle = placed(0, RiverCentre(y) + 4, y, 0.5f);
        rifle.pitch = kQuarterTurn;
        rifle.z += 0.06f;
        weapons.push_back(rifle);
    }
    // Copying the stand keeps the rifle's x, y and yaw tied to it; type 0 is the only weapon in
    // the palette.
    PlacementDesc racked = stand; // in the stand's cradle
    racked.type = 0;
    racked.z += kWeaponOnStand;
    weapons.push_back(racked);

    for (float y : {-60.0f, 10.0f, 95.0f})
        objects[ObjectClass::Equipment].push_back(placed(0, RiverCentre(y) - 4, y));
    objects[ObjectClass::SpDevices] = {placed(0, RiverCentre(-120), -120),
                                       placed(0, RiverCentre(120), 120, 3.14159f)};
    objects[ObjectClass::Bipeds] = {placed(0, RiverCentre(0) + 1, 0, 1.6f),
                                    placed(0, RiverCentre(2) - 1, 2, -1.6f),
                                    placed(0, RiverCentre(30) + 2, 30, 0)};
    for (float y : {-90.0f, -30.0f, 30.0f, 90.0f})
        objects[ObjectClass::PlayerSpawns].push_back(placed(-1, RiverCentre(y), y, kQuarterTurn));
    // Nine flag types, 25 units apart from y = -100 to 100, alternating 5 units either side;
    // flagNumber alternates 0 and 1.
    for (uint16_t type = 0; type <= 8; ++type) {
        const float y = -100.0f + 25.0f * static_cast<float>(type);
        PlacementDesc flag = placed(-1, RiverCentre(y) + (type % 2 == 0 ? 5.0f : -5.0f), y);
        flag.flagType = type;
        flag.flagNumber = static_cast<uint16_t>(type % 2);
        objects[ObjectClass::MpFlags].push_back(flag);
    }
    for (int i = 0; i < 4; ++i) {
        const float y = -75.0f + 50.0f * static_cast<float>(i);
        PlacementDesc spawn = placed(-1, RiverCentre(y), y);
        // BuildCanyon turns item 0 into the rifle collection and any other value into the health
        // pack collection, so spawns alternate rifle, pack, rifle, pack.
        spawn.item = static_cast<mapwriter::TagId>(i % 2);
        objects[ObjectClass::MpEquipment].push_back(spawn);
    }
    return objects;
}

} // namespace vexlan::demo
