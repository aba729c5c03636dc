/*
 * Answers ray questions against a CBsp's submesh triangles. NearestHit first rejects a submesh
 * whose bounding box the ray cannot reach, with the slab test. It then tests each triangle with
 * the Moller–Trumbore method, keeping the closest hit farther than `nearest` and no farther than
 * the best found so far. CastRay, GroundBelow and LineIsClear are all built on NearestHit.
 * Distances are multiples of the direction's length, so unit directions give world units.
 */
#include "bsp/BspRay.h"

#include <algorithm>

#include "bsp/Bsp.h"

namespace vexlan {

namespace {

// Direction components and determinants smaller than this count as zero.
constexpr float kParallel = 1e-12f;

// Whether the ray can meet the box within [nearest, farthest] (the slab test).
bool MeetsBox(const Submesh& submesh, Vector3 origin, Vector3 direction, float nearest,
              float farthest) {
    // A submesh without a box is never skipped here, and all of its triangles are tested.
    if (!submesh.hasBox)
        return true;
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float low[3] = {submesh.boxMin.x, submesh.boxMin.y, submesh.boxMin.z};
    const float high[3] = {submesh.boxMax.x, submesh.boxMax.y, submesh.boxMax.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of box faces can only meet the box if its origin lies
        // between them.
        if (std::fabs(d[axis]) < kParallel) {
            if (o[axis] < low[axis] || o[axis] > high[axis])
                return false;
            continue;
        }
        // Entry and exit distances for this axis, swapped when the direction is negative. With o.x
        // = 0, d.x = 2 and a box spanning x from 4 to 10, the ray is inside from t = 2 to t = 5.
        // The running interval narrows axis by axis, and an empty interval means a miss.
        float t0 = (low[axis] - o[axis]) / d[axis];
        float t1 = (high[axis] - o[axis]) / d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        nearest = std::max(nearest, t0);
        farthest = std::min(farthest, t1);
        if (nearest > farthest)
            return false;
    }
    return true;
}

// The distance along the ray to the triangle (a, b, c), either side (Moller and Trumbore).
std::optional<float> MeetsTriangle(Vector3 origin, Vector3 direction, Vector3 a, Vector3 b,
                                   Vector3 c) {
    const Vector3 ab = b - a, ac = c - a;
    const Vector3 p = Cross(direction, ac);
    const float determinant = Dot(ab, p);
    if (std::fabs(determinant) < kParallel)
        return std::nullopt; // the ray runs along the triangle's plane
    const float inverse = 1.0f / determinant;
    const Vector3 s = origin - a;
    // u and v are the hit's barycentric weights. The hit lies inside the triangle only if both are
    // at least 0 and their sum is at most 1.
    const float u = Dot(s, p) * inverse;
    if (u < 0.0f || u > 1.0f)
        return std::nullopt;
    const Vector3 q = Cross(s, ab);
    const float v = Dot(direction, q) * inverse;
    if (v < 0.0f || u + v > 1.0f)
        return std::nullopt;
    // Can be negative for a triangle behind the origin; NearestHit rejects such hits by comparing
    // with `nearest`.
    return Dot(ac, q) * inverse;
}

} // namespace

std::optional<BspHit> NearestHit(const CBsp& bsp, Vector3 origin, Vector3 direction, float nearest,
                                 float farthest) {
    // The negated comparison also rejects a NaN bound.
    if (Dot(direction, direction) == 0.0f || !(nearest <= farthest))
        return std::nullopt;
    std::optional<BspHit> hit;
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        // Once a hit exists, boxes are tested only up to it, so submeshes lying wholly beyond it
        // are skipped.
        const float reach = hit ? hit->distance : farthest;
        if (!MeetsBox(submesh, origin, direction, nearest, reach))
            continue;
        const uint8_t* vertices = submesh.vertexBytes.data();
        for (size_t t = 0; t < submesh.TriangleCount(); ++t) {
            // Triangles whose corner indices fall outside the vertex data are skipped.
            if (!submesh.TriangleInRange(t))
                continue;
            const Vector3 a = submesh.PositionIn(vertices, submesh.indices[t * 3]);
            const Vector3 b = submesh.PositionIn(vertices, submesh.indices[t * 3 + 1]);
            const Vector3 c = submesh.PositionIn(vertices, submesh.indices[t * 3 + 2]);
            const auto distance = MeetsTriangle(origin, direction, a, b, c);
            // The strict comparison keeps hits exactly at `nearest` out. An equally near triangle
            // found later replaces the earlier one.
            if (distance && *distance > nearest && *distance <= (hit ? hit->distance : farthest))
                hit = BspHit{*distance, k, t};
        }
    }
    return hit;
}

std::optional<RayHit> CastRay(const CBsp& bsp, Vector3 origin, Vector3 direction,
                              float maxDistance) {
    const auto hit = NearestHit(bsp, origin, direction, 0.0f, maxDistance);
    if (!hit)
        return std::nullopt;
    return RayHit{hit->distance, origin + direction * hit->distance};
}

std::optional<Vector3> GroundBelow(const CBsp& bsp, Vector3 point) {
    // From a little above, so that a point lying on the surface finds that surface.
    constexpr float kAbove = 0.01f;
    constexpr float kFarBelow = 1.0e6f;
    // Casts straight down (−z) for up to a million units from just above the point.
    const auto hit = CastRay(bsp, point + Vector3{0, 0, kAbove}, {0, 0, -1}, kFarBelow);
    if (!hit)
        return std::nullopt;
    return hit->point;
}

bool LineIsClear(const CBsp& bsp, Vector3 from, Vector3 to, float margin) {
    const float length = Length(to - from);
    // A line no longer than both margins together counts as clear, as does a NaN length.
    if (!(length > 2 * margin))
        return true;
    // Normalised, so the window from `margin` to `length − margin` is in world units and leaves
    // out both ends.
    const Vector3 direction = (to - from) * (1.0f / length);
    return !NearestHit(bsp, from, direction, margin, length - margin);
}

} // namespace vexlan
