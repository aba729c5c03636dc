/*
 * Bakes lightmap texels for the demo level by casting rays against the level's own triangles. A
 * CShadowCaster collects triangles through Add, and Build must then run once to sort them into a
 * grid over x and y. After that, Blocked walks a ray through the grid cells and tests each listed
 * triangle with Hits. SunShare and SkyShare use Blocked to find how much of the sun's disc and the
 * sky a point sees, and LightFrom adds those to the ambient light and the lamps. BakeQuads packs
 * each quad into its own rectangle of a LightmapPage, writes the quad's lightmap coordinates and
 * fills the rectangle with LightAt.
 */
#include "demo/Lighting.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace vexlan::demo {

namespace {

// Build turns the x and y extent into columns and rows of this size.
constexpr float kCell = 1.0f;       // of the shadow grid, in world units
// Moves each ray's start off its own surface so the surface does not shadow itself.
constexpr float kLift = 0.03f;      // rays start this far off their surface
constexpr float kSunReach = 400.0f; // far enough to cross the level
constexpr float kSkyReach = 60.0f;  // what shades a point from the sky stands near it
constexpr float kEpsilon = 1e-6f;

// Directions the sky is seen in: one near the zenith and rings at 55 and 25 degrees.
std::vector<Vec> SkyDirections() {
    struct Ring {
        float elevation;
        int count;
        float turn;
    };
    // With the zenith direction this gives 1 + 4 + 6 = 11 directions. `turn` rotates a ring by
    // part of one step: the 55-degree ring's first direction sits at 0.4 * 360 / 4 = 36 degrees.
    static constexpr Ring kRings[] = {{55.0f, 4, 0.4f}, {25.0f, 6, 0.1f}};
    std::vector<Vec> directions = {Unit({0.1f, 0.05f, 1.0f})};
    for (const Ring& ring : kRings) {
        const float e = ring.elevation * 3.14159265f / 180.0f;
        for (int i = 0; i < ring.count; ++i) {
            const float a =
                (static_cast<float>(i) + ring.turn) * 6.2831853f / static_cast<float>(ring.count);
            directions.push_back(
                {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)});
        }
    }
    return directions;
}

Vec PointOf(const mapwriter::VertexDesc& v) {
    return {v.x, v.y, v.z};
}

} // namespace

LightSetup CanyonLight() {
    LightSetup light;
    light.sun = Unit({-0.85f, -0.3f, 0.55f}); // about 30 degrees over the western rim
    light.sunRadius = 0.035f; // larger than the real sun's: shadows soften as the game's do
    light.sunColour = {1.3f, 1.2f, 1.0f};
    light.skyColour = {0.45f, 0.5f, 0.6f};
    light.ambient = {0.14f, 0.14f, 0.16f};
    return light;
}

// Stores each triangle as corner a plus two edge vectors, the form Hits reads. No mask is given,
// so these triangles block light wherever they are.
void CShadowCaster::Add(const mapwriter::BspMaterialDesc& material) {
    for (const auto& corners : material.triangles) {
        const Vec a = PointOf(material.vertices[corners[0]]);
        triangles_.push_back({a, PointOf(material.vertices[corners[1]]) - a,
                              PointOf(material.vertices[corners[2]]) - a});
    }
}

// The uvs are kept per corner so that Hits can interpolate them at the hit point for the mask.
void CShadowCaster::Add(const std::array<Vec, 3>& corners,
                        const std::array<std::array<float, 2>, 3>& uvs, const AlphaMask* mask) {
    Triangle t{corners[0], corners[1] - corners[0], corners[2] - corners[0], mask};
    for (int k = 0; k < 3; ++k) {
        t.uv[k][0] = uvs[static_cast<size_t>(k)][0];
        t.uv[k][1] = uvs[static_cast<size_t>(k)][1];
    }
    triangles_.push_back(t);
}

// A mask with no size counts as opaque everywhere. Only the fractional part of each coordinate is
// used, so the texture repeats: u = 1.25 with size 64 reads column 16. The clamp keeps a fraction
// that rounds up to size on the last texel. Alpha of 128 or more blocks.
bool AlphaMask::Opaque(float u, float v) const {
    if (size <= 0)
        return true;
    const auto texel = [this](float t) {
        const int i = static_cast<int>(std::floor((t - std::floor(t)) * static_cast<float>(size)));
        return std::clamp(i, 0, size - 1);
    };
    return alpha[static_cast<size_t>(texel(v) * size + texel(u))] >= 128;
}

// The bounds are taken over every triangle corner. With no triangles it returns before any cells
// exist, and Blocked then reports nothing blocked.
void CShadowCaster::Build() {
    float x1 = -std::numeric_limits<float>::max(), y1 = x1;
    x0_ = y0_ = std::numeric_limits<float>::max();
    top_ = x1;
    bottom_ = x0_;
    for (const Triangle& t : triangles_) {
        for (const Vec p : {t.a, t.a + t.ab, t.a + t.ac}) {
            x0_ = std::min(x0_, p.x), y0_ = std::min(y0_, p.y), bottom_ = std::min(bottom_, p.z);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y), top_ = std::max(top_, p.z);
        }
    }
    if (triangles_.empty())
        return;
    // The + 1 keeps the largest coordinate inside the grid: an x span of 10.5 gives 11 columns,
    // and the far edge falls in column 10.
    columns_ = static_cast<int>((x1 - x0_) / kCell) + 1;
    rows_ = static_cast<int>((y1 - y0_) / kCell) + 1;
    cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), {});
    cellTops_.assign(cells_.size(), -std::numeric_limits<float>::max());
    // A triangle is listed in every cell its x-y bounding box touches, so it can appear in several
    // cells. cellTops_ keeps the highest z among each cell's triangles.
    for (uint32_t i = 0; i < triangles_.size(); ++i) {
        const Triangle& t = triangles_[i];
        const Vec b = t.a + t.ab, c = t.a + t.ac;
        const int cx0 = static_cast<int>((std::min({t.a.x, b.x, c.x}) - x0_) / kCell);
        const int cx1 = static_cast<int>((std::max({t.a.x, b.x, c.x}) - x0_) / kCell);
        const int cy0 = static_cast<int>((std::min({t.a.y, b.y, c.y}) - y0_) / kCell);
        const int cy1 = static_cast<int>((std::max({t.a.y, b.y, c.y}) - y0_) / kCell);
        const float top = std::max({t.a.z, b.z, c.z});
        for (int cy = cy0; cy <= cy1; ++cy)
            for (int cx = cx0; cx <= cx1; ++cx) {
                const auto cell = static_cast<size_t>(cy * columns_ + cx);
                cells_[cell].push_back(i);
                cellTops_[cell] = std::max(cellTops_[cell], top);
            }
    }
}

// Moeller and Trumbore's test: a hit strictly between the origin and `distance`.
bool CShadowCaster::Hits(const Triangle& t, Vec origin, Vec direction, float distance) const {
    // u and v are the hit's barycentric weights for corners b and c, and `along` is its distance
    // along the ray.
    const Vec p = Cross(direction, t.ac);
    const float determinant = Dot(t.ab, p);
    if (std::abs(determinant) < kEpsilon)
        return false;
    const float inverse = 1.0f / determinant;
    const Vec s = origin - t.a;
    const float u = Dot(s, p) * inverse;
    if (u < 0 || u > 1)
        return false;
    const Vec q = Cross(s, t.ab);
    const float v = Dot(direction, q) * inverse;
    if (v < 0 || u + v > 1)
        return false;
    const float along = Dot(t.ac, q) * inverse;
    // Hits at or within kEpsilon of the origin are ignored, as are those at or past `distance`.
    if (along <= kEpsilon || along >= distance)
        return false;
    if (t.mask == nullptr)
        return true;
    // w is corner a's weight; the three weights interpolate the corners' uvs.
    const float w = 1 - u - v;
    return t.mask->Opaque(w * t.uv[0][0] + u * t.uv[1][0] + v * t.uv[2][0],
                          w * t.uv[0][1] + u * t.uv[1][1] + v * t.uv[2][1]);
}

// The ray walks the grid cell by cell over x and y, and stops once it is above everything.
bool CShadowCaster::Blocked(Vec origin, Vec direction, float distance) const {
    if (cells_.empty())
        return false;
    // nextX and nextY are the ray distances to the next x and y cell boundaries. For example, fx =
    // 2.3 with direction.x = 0.5 gives (3 - 2.3) * 2 = 1.4.
    float fx = (origin.x - x0_) / kCell, fy = (origin.y - y0_) / kCell;
    int cx = static_cast<int>(std::floor(fx)), cy = static_cast<int>(std::floor(fy));
    const int stepX = direction.x > 0 ? 1 : -1, stepY = direction.y > 0 ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    const float deltaX = direction.x != 0 ? kCell / std::abs(direction.x) : inf;
    const float deltaY = direction.y != 0 ? kCell / std::abs(direction.y) : inf;
    float nextX =
        direction.x != 0
            ? ((direction.x > 0 ? static_cast<float>(cx + 1) - fx : fx - static_cast<float>(cx)) *
               deltaX)
            : inf;
    float nextY =
        direction.y != 0
            ? ((direction.y > 0 ? static_cast<float>(cy + 1) - fy : fy - static_cast<float>(cy)) *
               deltaY)
            : inf;
    // The distance along the ray at which it entered the current cell.
    float entered = 0;
    while (entered < distance) {
        // Every triangle lies inside the grid, so a ray that leaves the grid meets nothing more.
        if (cx < 0 || cy < 0 || cx >= columns_ || cy >= rows_)
            return false;
        const float z = origin.z + direction.z * entered;
        // Above every triangle and rising, or below every triangle and falling, the ray can meet
        // nothing.
        if ((z > top_ && direction.z >= 0) || (z < bottom_ && direction.z <= 0))
            return false;
        // Where the ray is above everything in the cell, nothing there is asked.
        const auto cell = static_cast<size_t>(cy * columns_ + cx);
        // z varies linearly along the ray, so its lowest point within the cell is at the entry or
        // at the exit, whichever is lower.
        const float left = std::min({nextX, nextY, distance});
        const float lowest = std::min(z, origin.z + direction.z * left);
        if (lowest <= cellTops_[cell]) {
            // Each triangle is tested over the ray's whole length, not just the part inside this
            // cell.
            for (uint32_t i : cells_[cell]) {
                if (Hits(triangles_[i], origin, direction, distance))
                    return true;
            }
        }
        if (nextX < nextY) {
            entered = nextX;
            nextX += deltaX;
            cx += stepX;
        } else {
            entered = nextY;
            nextY += deltaY;
            cy += stepY;
        }
        // A vertical ray has both steps infinite, so only its starting cell is searched.
        if (entered == inf)
            return false;
    }
    return false;
}

namespace {

// Directions across the sun's disc: its edge at eight points (the first four asked first), and
// its middle at eight more.
std::vector<Vec> SunDirections(const LightSetup& light) {
    const Vec axis = light.sun;
    // The helper axis is chosen away from the sun's direction so that the cross product does not
    // vanish.
    const Vec side = Unit(Cross(axis, std::abs(axis.z) < 0.9f ? Vec{0, 0, 1} : Vec{1, 0, 0}));
    const Vec up = Cross(side, axis);
    std::vector<Vec> directions;
    // Radius 1 gives the edge of the disc, and radius 0.5 with a half-step turn gives the middle.
    // Listing k = 0, 2, 4, 6 first puts the edge's quarter points at the start of the list.
    for (const auto& [radius, turn] : {std::pair{1.0f, 0.0f}, {0.5f, 0.5f}})
        for (int k : {0, 2, 4, 6, 1, 3, 5, 7}) {
            const float a = (static_cast<float>(k) + turn) * 6.2831853f / 8;
            const float r = light.sunRadius * radius;
            directions.push_back(Unit(axis + side * (r * std::cos(a)) + up * (r * std::sin(a))));
        }
    return directions;
}

} // namespace

float SunShare(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n) {
    // A surface facing away from the sun gets none of it, and no rays are cast.
    if (Dot(n, light.sun) <= 0)
        return 0;
    const std::vector<Vec> directions = SunDirections(light);
    const Vec origin = p + n * kLift;
    int open = 0;
    for (size_t k = 0; k < directions.size(); ++k) {
        // Unless the first four directions agree, all 16 are cast: 11 open gives 11 / 16 = 0.6875.
        open += caster.Blocked(origin, directions[k], kSunReach) ? 0 : 1;
        // Four points of the edge that agree: the whole disc is seen, or none of it.
        if (k == 3 && (open == 0 || open == 4))
            return static_cast<float>(open) / 4;
    }
    return static_cast<float>(open) / static_cast<float>(directions.size());
}

float SkyShare(const CShadowCaster& caster, Vec p, Vec n) {
    // The sky directions never change, so they are built once on the first call.
    static const std::vector<Vec> kSky = SkyDirections();
    const Vec origin = p + n * kLift;
    float open = 0, whole = 0;
    for (const Vec& d : kSky) {
        // For an upward normal, the cosine of each direction equals d.z, so an open level surface
        // gets exactly 1.
        whole += d.z; // an open level surface sees the whole sky
        const float cosine = Dot(d, n);
        if (cosine > 0 && !caster.Blocked(origin, d, kSkyReach))
            open += cosine;
    }
    return open / whole;
}

Vec LightFrom(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n, float sun,
              float sky) {
    const Vec origin = p + n * kLift;
    // The sun term is scaled by both its cosine to the surface and the share of the disc that is
    // seen.
    Vec total = light.ambient + light.skyColour * sky;
    total = total + light.sunColour * (std::max(Dot(n, light.sun), 0.0f) * sun);
    for (const Lamp& lamp : light.lamps) {
        const Vec towards = lamp.position - origin;
        const float distance = std::sqrt(Dot(towards, towards));
        // A lamp 5 units away with reach 10 has falloff 0.5, and adds 0.25 of its colour times the
        // cosine.
        const float cosine = distance > 0 ? Dot(towards, n) / distance : 0;
        const float falloff = 1.0f - distance / lamp.reach;
        // The ray stops at the lamp, so objects beyond it cast no shadow.
        if (cosine > 0 && falloff > 0 &&
            !caster.Blocked(origin, towards * (1.0f / distance), distance))
            total = total + lamp.colour * (cosine * falloff * falloff);
    }
    return total;
}

Vec LightAt(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n) {
    return LightFrom(caster, light, p, n, SunShare(caster, light, p, n), SkyShare(caster, p, n));
}

// Each channel is clamped to 0..1 and rounded to a byte, so 0.5 becomes 128. Alpha is always 0xFF.
void LightmapPage::Set(int x, int y, Vec colour) {
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    argb[static_cast<size_t>(y * width + x)] =
        0xFF000000u | byte(colour.x) << 16 | byte(colour.y) << 8 | byte(colour.z);
}

namespace {

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// Rows of rectangles, the tallest first, each laid on its long side; false when they do not all
// fit the page. `sizes` are (along the quad's first edge, along its last); a rectangle that lies
// the other way round has them swapped in `rects` and is marked in `turned`.
bool Pack(const std::vector<std::pair<int, int>>& sizes, int width, int height,
          std::vector<Rect>& rects, std::vector<bool>& turned) {
    // The sort is by short side, largest first, and it is stable, so equal rectangles keep their
    // input order.
    rects.assign(sizes.size(), {});
    turned.assign(sizes.size(), false);
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    const auto shortSide = [&sizes](size_t i) { return std::min(sizes[i].first, sizes[i].second); };
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return shortSide(a) > shortSide(b); });
    int x = 0, y = 0, row = 0;
    for (size_t i : order) {
        turned[i] = sizes[i].second > sizes[i].first;
        const int w = std::max(sizes[i].first, sizes[i].second), h = shortSide(i);
        // A rectangle that does not fit the row starts a new one. One texel is left between rows
        // here and between rectangles below.
        if (x + w > width) {
            x = 0;
            y += row + 1;
            row = 0;
        }
        // The pack fails when a rectangle is wider than the page or the rows run past its height.
        if (w > width || y + h > height)
            return false;
        rects[i] = {x, y, w, h};
        x += w + 1;
        row = std::max(row, h);
    }
    return true;
}

float Distance(const mapwriter::VertexDesc& a, const mapwriter::VertexDesc& b) {
    const Vec d = PointOf(a) - PointOf(b);
    return std::sqrt(Dot(d, d));
}

} // namespace

void BakeQuads(std::vector<mapwriter::BspMaterialDesc*> materials, const CShadowCaster& caster,
               const LightSetup& light, LightmapPage& page, float density) {
    // Each quad is four consecutive vertices; a trailing remainder of fewer than four is skipped.
    // These pointers point into the vectors, so the vectors must not grow while they are in use.
    std::vector<mapwriter::VertexDesc*> quads; // the first corner of each
    for (mapwriter::BspMaterialDesc* material : materials)
        for (size_t v = 0; v + 3 < material->vertices.size(); v += 4)
            quads.push_back(&material->vertices[v]);
    std::vector<Rect> rects;
    std::vector<bool> turned;
    // Density drops by 20% per try until every rectangle fits. A side is ceil(length * density) +
    // 1 texels, kept within 2..256: a length of 3.2 at density 4 gives 14.
    for (;; density *= 0.8f) {
        std::vector<std::pair<int, int>> sizes;
        for (const mapwriter::VertexDesc* q : quads) {
            const auto texels = [density](float length) {
                return std::clamp(static_cast<int>(std::ceil(length * density)) + 1, 2, 256);
            };
            sizes.emplace_back(texels(Distance(q[0], q[1])), texels(Distance(q[0], q[3])));
        }
        if (Pack(sizes, page.width, page.height, rects, turned))
            break;
    }
    // Corner k sits on the centre of the rectangle's corner texel, so that filtering between
    // texels never reaches another rectangle. Along the quad's first edge is s, along its last t.
    static constexpr float kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < quads.size(); ++i) {
        mapwriter::VertexDesc* q = quads[i];
        const Rect& r = rects[i];
        const auto texel = [&](float s, float t) {
            const float across = turned[i] ? t : s, down = turned[i] ? s : t;
            return std::pair{static_cast<float>(r.x) + across * static_cast<float>(r.width - 1),
                             static_cast<float>(r.y) + down * static_cast<float>(r.height - 1)};
        };
        for (int k = 0; k < 4; ++k) {
            const auto [tx, ty] = texel(kCorners[k][0], kCorners[k][1]);
            // The + 0.5 puts the coordinate on the texel's centre rather than its edge.
            q[k].lu = (tx + 0.5f) / static_cast<float>(page.width);
            q[k].lv = (ty + 0.5f) / static_cast<float>(page.height);
        }
        // Quads wind counter-clockwise seen from the side they face.
        const Vec n = Unit(Cross(PointOf(q[1]) - PointOf(q[0]), PointOf(q[3]) - PointOf(q[0])));
        // Sides are at least 2 texels, so width - 1 is never 0. The first and last texels of each
        // row and column land exactly on the corners.
        for (int ty = 0; ty < r.height; ++ty)
            for (int tx = 0; tx < r.width; ++tx) {
                const float across = static_cast<float>(tx) / static_cast<float>(r.width - 1);
                const float down = static_cast<float>(ty) / static_cast<float>(r.height - 1);
                const float s = turned[i] ? down : across, t = turned[i] ? across : down;
                // Bilinear blend of the four corners, with s along the first edge and t along the
                // last.
                const Vec p = PointOf(q[0]) * ((1 - s) * (1 - t)) + PointOf(q[1]) * (s * (1 - t)) +
                              PointOf(q[2]) * (s * t) + PointOf(q[3]) * ((1 - s) * t);
                // The whole quad shares the one normal n, so it is lit as a flat surface.
                page.Set(r.x + tx, r.y + ty, LightAt(caster, light, p, n));
            }
    }
}

} // namespace vexlan::demo
