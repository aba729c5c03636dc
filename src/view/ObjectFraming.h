#pragma once

#include <cmath>
#include <optional>

#include "common/Vector3.h"
#include "objects/PlacementEdit.h"

namespace vexlan {

class CScenario;

// Where the camera stands and what it looks at.
struct CameraPose {
    Vector3 eye;
    Vector3 at;
};

// The room an object takes: a sphere around it.
struct ObjectSphere {
    Vector3 centre;
    float radius = 0;
};

// The sphere of a placed object: its model's bounds around its place (any way it is turned), or
// a small sphere at its place for objects without a model (spawns, flags). Nothing for an object
// that does not exist.
std::optional<ObjectSphere> SphereOf(const CScenario& scenario, PlacementRef object);

// A view of `sphere` that keeps the heading the camera has now (eye towards at), looks down on it
// from a little above and stands far enough back that the sphere fills about half of the view's
// 45-degree height, but no farther than `farthest` (where the object would no longer be drawn)
// and never closer than a few units.
CameraPose FramingPose(const ObjectSphere& sphere, Vector3 eye, Vector3 at,
                       float farthest = INFINITY);

} // namespace vexlan
