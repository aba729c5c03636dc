#pragma once

#include <cmath>
#include <optional>

#include "common/Vector3.h"
#include "objects/PlacementEdit.h"

namespace vexlan {

class CBsp;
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

// The sphere of a placed object: around the middle of its model's bounds, turned and placed as
// the view draws the model, or a small sphere at its place for objects without a model (spawns,
// flags). Nothing for an object that does not exist.
std::optional<ObjectSphere> SphereOf(const CScenario& scenario, PlacementRef object);

// A view of `sphere` that keeps the heading the camera has now (eye towards at), looks down on it
// from a little above and stands far enough back that the sphere fills about half of the view's
// 45-degree height, but no farther than `farthest` (where the object would no longer be drawn)
// and never closer than a few units.
CameraPose FramingPose(const ObjectSphere& sphere, Vector3 eye, Vector3 at,
                       float farthest = INFINITY);

// The framing of FramingPose, from where the object can be seen: the camera backs off from the
// sphere's centre along the framing direction to the framing distance, or, when a triangle of
// `level` is in the way, to just short of it. When that leaves it too close, it looks from above
// instead, then from the other headings around the object. The line from the eye to the centre
// meets no triangle of `level`; when no such place exists, the plain framing. Without a level,
// the plain framing.
CameraPose SeeingPose(const ObjectSphere& sphere, Vector3 eye, Vector3 at, const CBsp* level,
                      float farthest = INFINITY);

} // namespace vexlan
