#include "bsp/BspRay.h"

#include <algorithm>
#include <cmath>

#include "bsp/Bsp.h"

namespace vexlan {

namespace {

// Where the ray meets the triangle (Moeller and Trumbore), in units of the direction's length.
std::optional<float> Meets(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b, Vector3 c) {
    constexpr float kParallel = 1e-12f;
    const Vector3 ab = b - a;
    const Vector3 ac = c - a;
    const Vector3 p = Cross(direction, ac);
    const float determinant = Dot(ab, p);
    if (std::fabs(determinant) < kParallel)
        return std::nullopt;
    const float inverse = 1.0f / determinant;
    const Vector3 t = origin - a;
    const float u = Dot(t, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const Vector3 q = Cross(t, ab);
    const float v = Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    const float distance = Dot(ac, q) * inverse;
    if (!std::isfinite(distance) || distance < 0.0f)
        return std::nullopt;
    return distance;
}

// Whether the ray can reach the submesh's box within `maxDistance` (slab test).
bool ReachesBox(const Submesh& submesh, Vector3 origin, Vector3 direction, float maxDistance) {
    if (!submesh.hasBox)
        return true;
    float nearest = 0.0f;
    float farthest = maxDistance;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {submesh.boxMin.x, submesh.boxMin.y, submesh.boxMin.z};
    const float hi[3] = {submesh.boxMax.x, submesh.boxMax.y, submesh.boxMax.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (d[axis] == 0.0f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis])
                return false;
            continue;
        }
        float t0 = (lo[axis] - o[axis]) / d[axis];
        float t1 = (hi[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        nearest = std::max(nearest, t0);
        farthest = std::min(farthest, t1);
        if (nearest > farthest)
            return false;
    }
    return true;
}

} // namespace

std::optional<RayHit> CastRay(const CBsp& bsp, Vector3 origin, Vector3 direction,
                              float maxDistance) {
    std::optional<RayHit> best;
    float limit = maxDistance;
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        if (!ReachesBox(submesh, origin, direction, limit))
            continue;
        const auto triangles = submesh.DrawableTriangles();
        for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
            const auto distance =
                Meets(origin, direction, submesh.Position(triangles[i]),
                      submesh.Position(triangles[i + 1]), submesh.Position(triangles[i + 2]));
            if (distance && *distance <= limit) {
                limit = *distance;
                best = RayHit{*distance, origin + direction * *distance};
            }
        }
    }
    return best;
}

std::optional<Vector3> GroundBelow(const CBsp& bsp, Vector3 point) {
    // From a little above, so that a point lying on the surface finds that surface.
    constexpr float kAbove = 0.01f;
    constexpr float kFarBelow = 1.0e6f;
    const auto hit = CastRay(bsp, point + Vector3{0, 0, kAbove}, {0, 0, -1}, kFarBelow);
    if (!hit)
        return std::nullopt;
    return hit->point;
}

} // namespace vexlan
