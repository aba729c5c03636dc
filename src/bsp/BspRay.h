#pragma once

#include <optional>

#include "common/Vector3.h"

namespace vexlan {

class CBsp;

// Rays against the triangles of a structure BSP, as they are drawn (both faces; triangles whose
// corners do not all exist are passed over): where the camera looks, and the ground below a point.
struct RayHit {
    float distance = 0; // along the ray, in units of its direction's length
    Vector3 point;
};

// The nearest triangle the ray from `origin` along `direction` meets within `maxDistance`;
// nothing when it meets none.
std::optional<RayHit> CastRay(const CBsp& bsp, Vector3 origin, Vector3 direction,
                              float maxDistance);
// The surface straight below `point` (or at it): the nearest triangle under it; nothing when there
// is none.
std::optional<Vector3> GroundBelow(const CBsp& bsp, Vector3 point);

} // namespace vexlan
