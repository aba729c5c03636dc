/*
 * Cuts a 3D polygon into triangles by projecting it onto the coordinate plane it faces most and
 * clipping ears there. Flattened gives 2D corners that turn anticlockwise, so a positive Turn
 * marks a convex corner. CutPolygon then repeatedly removes the first convex corner whose triangle
 * holds no other remaining corner. It falls back to Fan for large or non-finite polygons, or when
 * no ear is left.
 */
#include "bsp/PolygonCut.h"

#include <cmath>

namespace vexlan {

namespace {

struct Point2 {
    double x, y;
};

// Twice the signed area of a, b, c, positive when they turn anticlockwise: for a=(0,0), b=(1,0),
// c=(0,1) it is 1.
double Turn(Point2 a, Point2 b, Point2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Expects a, b, c anticlockwise. A point on an edge or a corner counts as inside, so such a point
// also stops the triangle from being an ear.
bool Inside(Point2 p, Point2 a, Point2 b, Point2 c) {
    return Turn(a, b, p) >= 0 && Turn(b, c, p) >= 0 && Turn(c, a, p) >= 0;
}

// Gives count - 2 triangles sharing corner 0: for 5 corners, {0,1,2}, {0,2,3}, {0,3,4}.
std::vector<std::array<uint32_t, 3>> Fan(size_t count) {
    std::vector<std::array<uint32_t, 3>> triangles;
    for (size_t i = 1; i + 1 < count; ++i)
        triangles.push_back({0, static_cast<uint32_t>(i), static_cast<uint32_t>(i + 1)});
    return triangles;
}

// The corners seen along the axis the polygon faces most, turning anticlockwise.
std::vector<Point2> Flattened(const std::vector<Vector3>& corners) {
    double normal[3] = {0, 0, 0}; // Newell's sum: the polygon's facing, however it bends
    // For the triangle (0,0,0), (1,0,0), (0,1,0) only normal[2] ends non-zero, at 1, which is
    // twice its area.
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vector3 a = corners[i];
        const Vector3 b = corners[(i + 1) % corners.size()];
        normal[0] += (double{a.y} - b.y) * (double{a.z} + b.z);
        normal[1] += (double{a.z} - b.z) * (double{a.x} + b.x);
        normal[2] += (double{a.x} - b.x) * (double{a.y} + b.y);
    }
    // Ties go to x before y, and to y before z.
    int axis = 2;
    if (std::abs(normal[0]) >= std::abs(normal[1]) && std::abs(normal[0]) >= std::abs(normal[2]))
        axis = 0;
    else if (std::abs(normal[1]) >= std::abs(normal[2]))
        axis = 1;
    // Dropping `axis` keeps the turn of the polygon when its normal points along +axis.
    const double sign = normal[axis] < 0 ? -1.0 : 1.0;
    std::vector<Point2> flat;
    flat.reserve(corners.size());
    for (const Vector3& c : corners) {
        if (axis == 0)
            flat.push_back({c.y, c.z * sign});
        else if (axis == 1)
            flat.push_back({c.z, c.x * sign});
        else
            flat.push_back({c.x, c.y * sign});
    }
    return flat;
}

} // namespace

std::vector<std::array<uint32_t, 3>> CutPolygon(const std::vector<Vector3>& corners) {
    const size_t count = corners.size();
    if (count < 3)
        return {};
    if (count == 3)
        return {{0, 1, 2}};
    if (count > kEarCutCorners)
        return Fan(count);
    const std::vector<Point2> flat = Flattened(corners);
    for (const Point2& p : flat) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return Fan(count);
    }
    // left holds the corner numbers still on the polygon, in order; each cut removes the ear's
    // middle corner b.
    std::vector<uint32_t> left(count);
    for (size_t i = 0; i < count; ++i)
        left[i] = static_cast<uint32_t>(i);
    std::vector<std::array<uint32_t, 3>> triangles;
    while (left.size() > 3) {
        bool cut = false;
        // The scan stops at the first ear, because after the erase, i no longer lines up with the
        // corners a, b and c were taken from.
        for (size_t i = 0; i < left.size() && !cut; ++i) {
            const uint32_t a = left[(i + left.size() - 1) % left.size()];
            const uint32_t b = left[i];
            const uint32_t c = left[(i + 1) % left.size()];
            if (Turn(flat[a], flat[b], flat[c]) <= 0)
                continue; // a reflex or flat corner is no ear
            bool empty = true;
            for (uint32_t other : left) {
                if (other != a && other != b && other != c &&
                    Inside(flat[other], flat[a], flat[b], flat[c])) {
                    empty = false;
                    break;
                }
            }
            if (!empty)
                continue;
            // The corners stay in the polygon's order, so each triangle turns the same way as the
            // polygon.
            triangles.push_back({a, b, c});
            left.erase(left.begin() + static_cast<long>(i));
            cut = true;
        }
        if (!cut) {
            // No ear left (the rest is flat or crosses itself): what remains is fanned.
            for (size_t i = 1; i + 1 < left.size(); ++i)
                triangles.push_back({left[0], left[i], left[i + 1]});
            return triangles;
        }
    }
    // Three corners remain after count - 3 ears, giving count - 2 triangles in all.
    triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

} // namespace vexlan
