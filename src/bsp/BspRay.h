#pragma once

#include <cmath>
#include <cstddef>
#include <optional>

#include "common/Vector3.h"

namespace vexlan {

class CBsp;

// Where a ray first meets a BSP's triangles.
struct BspHit {
    float distance = 0;  // along the ray, in units of its direction's length
    int submesh = -1;    // the submesh of the triangle met
    size_t triangle = 0; // the triangle's number within that submesh
};

// The nearest triangle of `bsp` that the ray from `origin` along `direction` meets, farther than
// `nearest` and no farther than `farthest` (both in lengths of `direction`). Triangles count from
// either side, as the view draws them; triangles whose corners do not exist are not there, as in
// drawing. Nothing when the ray passes them all (or `direction` is zero).
std::optional<BspHit> NearestHit(const CBsp& bsp, Vector3 origin, Vector3 direction,
                                 float nearest = 0.0f, float farthest = INFINITY);

// A point a ray reached on a BSP's surface.
struct RayHit {
    float distance = 0; // along the ray, in units of its direction's length
    Vector3 point;
};

// The nearest triangle the ray from `origin` along `direction` meets within `maxDistance`, with
// the point it meets; nothing when it meets none.
std::optional<RayHit> CastRay(const CBsp& bsp, Vector3 origin, Vector3 direction,
                              float maxDistance);
// The surface straight below `point` (or at it): the nearest triangle under it; nothing when there
// is none.
std::optional<Vector3> GroundBelow(const CBsp& bsp, Vector3 point);

// Whether the straight line from `from` to `to` passes no triangle of `bsp` (its two ends
// excepted, within `margin` units).
bool LineIsClear(const CBsp& bsp, Vector3 from, Vector3 to, float margin = 0.01f);

} // namespace vexlan
