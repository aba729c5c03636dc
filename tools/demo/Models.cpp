/*
 * Builds the demo level's models. The shaped models add triangles, boxes and tubes to
 * CPartBuilders, each builder tied to one shader index and each shape placed by a Frame. ModelOf
 * then gathers the builders into one geometry, and each builder's index is the position of its
 * TagId in the list given to ModelOf; the pine is scaled after that. The box models and the sky
 * dome instead fill a ModelDesc directly, writing their own strips into geometry 0. TrianglesOf
 * reads any of these back by unrolling the strips of the first geometry into single triangles.
 */
#include "demo/Models.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "demo/ModelBuilder.h"
#include "demo/Procedural.h"

namespace vexlan::demo {

using mapwriter::ModelPartDesc;

namespace {

// A full turn in radians (2π).
constexpr float kTurn = 6.2831853f;

// A frame at `origin` whose x axis is `x` and y axis `y` (made square to x); z follows.
Frame FrameOf(Vec origin, Vec x, Vec y) {
    // Only the part of y at right angles to x counts. Crossing x with y gives z, and crossing z
    // back with x gives a unit y square to both, so the frame is right-handed. y must not lie
    // along x, or the cross product has no direction.
    const Vec ux = Unit(x);
    const Vec uz = Unit(Cross(ux, y));
    return {origin, ux, Cross(uz, ux), uz};
}

// A frame whose z axis runs from `from` towards `to`.
Frame Along(Vec from, Vec to) {
    // The helper axis is world z unless the rod lies within about 26° of vertical (|z.z| ≥ 0.9);
    // then world x is used, so the cross product below never comes out near zero.
    const Vec z = Unit(to - from);
    const Vec side = std::abs(z.z) < 0.9f ? Vec{0, 0, 1} : Vec{1, 0, 0};
    const Vec x = Unit(Cross(side, z));
    // x and z are unit vectors at right angles, so z × x is already a unit y, and x × y = z.
    return {from, x, Cross(z, x), z};
}

float Distance(Vec a, Vec b) {
    const Vec d = b - a;
    return std::sqrt(Dot(d, d));
}

// A straight rod of one radius from `from` to `to`, with a single ring along it. The whole texture
// covers its side and any caps, and the ends are open unless `caps` is set.
void AddRod(CPartBuilder& part, Vec from, Vec to, float radius, int sides, bool caps = false) {
    AddTube(part, Along(from, to), {Distance(from, to), radius, radius, sides, 1, caps}, {}, {});
}

// ---- The pine ----

constexpr float kPineScale = 0.8f;
// The trunk tube starts 0.4 below the ground and runs 10 up, so its tip is at z = 9.6 before
// scaling.
constexpr float kTrunkBase = -0.4f, kTrunkHeight = 10.0f;
constexpr float kTrunkFoot = 0.42f, kTrunkTip = 0.03f;

// Radius of the trunk at height z, falling in a straight line from kTrunkFoot at the base to
// kTrunkTip at the tip. For the lowest whorl, z = 2.1 gives 0.42 − 0.39 × 0.25 ≈ 0.32.
float TrunkRadius(float z) {
    return kTrunkFoot + (kTrunkTip - kTrunkFoot) * (z - kTrunkBase) / kTrunkHeight;
}

// A branch of needles: a card from the trunk out to `length`, arching down towards its tip,
// its two halves sloping down from the branch like a roof. The texture's u runs along the branch,
// v across it (the branch at one half).
void AddNeedleCard(CPartBuilder& part, const Frame& frame, float length, float trunk) {
    // The half-width at the tip; the card widens from 0.55 of it at the trunk to all of it at the
    // tip. With the bottom whorl's length of 3.5, half = 1.3 and the tip sags 0.32 × 3.5 = 1.12.
    // The tip's outer edges sit a further 0.28 × 1.3 ≈ 0.36 lower.
    const float half = 0.3f * length + 0.25f;
    const float along[3] = {0.0f, 0.5f, 1.0f};
    const float drop[3] = {0.0f, 0.1f * length, 0.32f * length};
    uint16_t grid[3][3];
    for (int i = 0; i < 3; ++i) {
        // The card starts at 0.6 of the trunk's radius, inside the bark, and reaches `length` from
        // the trunk's axis.
        const float x = trunk * 0.6f + (length - trunk * 0.6f) * along[i];
        const float spread = half * (0.55f + 0.45f * along[i]);
        for (int j = 0; j < 3; ++j) {
            const float side = static_cast<float>(j - 1); // -1 right, 0 the branch, 1 left
            // The outer columns drop in proportion to the card's width at that point, which gives
            // the roof slope.
            const Vec p{x, side * spread, -drop[i] - std::abs(side) * 0.28f * spread};
            // The normals tilt out to each side along with the slope, while the middle column's
            // normal points straight up the frame's z.
            const Vec normal{0, side * 0.35f, 1};
            grid[i][j] =
                part.Vertex(frame.Point(p), frame.Direction(normal), along[i], 0.5f + 0.5f * side);
        }
    }
    // Four cells make eight triangles. Each cell's corners go outward from the trunk and then
    // across, counter-clockwise as seen from above the card.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            part.Quad(grid[i][j], grid[i + 1][j], grid[i + 1][j + 1], grid[i][j + 1]);
}

// ---- The boulder ----

// An icosahedron cut twice into four: 320 triangles over points of the unit sphere.
void Icosphere(std::vector<Vec>& points, std::vector<std::array<uint16_t, 3>>& faces) {
    // The golden ratio: the twelve corners are three golden rectangles at right angles, which the
    // loop below scales onto the unit sphere.
    const float t = 1.618034f;
    points = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    for (Vec& p : points)
        p = Unit(p);
    faces = {{0, 11, 5},  {0, 5, 1},  {0, 1, 7},  {0, 7, 10}, {0, 10, 11}, {1, 5, 9}, {5, 11, 4},
             {11, 10, 2}, {10, 7, 6}, {7, 1, 8},  {3, 9, 4},  {3, 4, 2},   {3, 2, 6}, {3, 6, 8},
             {3, 8, 9},   {4, 9, 5},  {2, 4, 11}, {6, 2, 10}, {8, 6, 7},   {9, 8, 1}};
    // Each round splits every face into four, so faces go 20 → 80 → 320. Points go 12 → 42 → 162,
    // because each edge gets one new point: 30 edges in the first round, then 120.
    for (int round = 0; round < 2; ++round) {
        // Midpoints are keyed by edge and rebuilt each round because the edges change. The two
        // faces sharing an edge get the same new point, so no cracks open between them.
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
        const auto middle = [&](uint16_t a, uint16_t b) {
            // minmax makes (a, b) and (b, a) the same edge.
            const auto key = std::minmax(a, b);
            const auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            // The midpoint is pushed back out onto the sphere.
            points.push_back(Unit(points[a] + points[b]));
            return middles[key] = static_cast<uint16_t>(points.size() - 1);
        };
        std::vector<std::array<uint16_t, 3>> finer;
        for (const auto& [a, b, c] : faces) {
            const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three corner triangles and the middle one, each keeping its parent's order of
            // corners.
            finer.insert(finer.end(), {{a, ab, ca}, {b, bc, ab}, {c, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(finer);
    }
}

// ---- Textures laid out on the crate's and the tyre's bitmaps ----

constexpr UvRect kCratePlanks{0.0f, 0.0f, 0.74f, 1.0f};
// The planks end at 0.74 and the battens start at 0.78, leaving a margin on either side of
// CrateTexture's split at u = 0.76.
constexpr UvRect kCrateBattens{0.78f, 0.0f, 0.98f, 1.0f};
// The tread and the hub lie on either side of TyreTexture's split at u = 0.5; the hub's square is
// centred on u = 0.75, v = 0.5, where the hub is drawn.
constexpr UvRect kTread{0.0f, 0.0f, 0.48f, 1.0f};
constexpr UvRect kHub{0.52f, 0.27f, 0.98f, 0.73f};

// A box as the first models were made: each face a part of its own, a strip of four.
struct Box {
    float x0, y0, z0, x1, y1, z1;
};

// Adds six parts of four vertices each, one part per face, to geometry 0, creating that geometry
// if the model has none. Corners 0 to 3 form the bottom at z0 and corners 4 to 7 the top. Each
// face lists its corners zigzagging across the face rather than going around it, so the strip 0,
// 1, 2, 3 covers the face with two triangles.
void AddBoxModel(ModelDesc& model, int16_t shader, const Box& b) {
    const float corners[8][3] = {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0},
                                 {b.x0, b.y1, b.z0}, {b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1},
                                 {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}};
    const int faces[6][4] = {{0, 1, 3, 2}, {4, 7, 5, 6}, {0, 4, 1, 5},
                             {1, 5, 2, 6}, {2, 6, 3, 7}, {3, 7, 0, 4}};
    if (model.geometries.empty())
        model.geometries.emplace_back();
    for (const auto& face : faces) {
        ModelPartDesc part;
        part.shaderIndex = shader;
        // Texture coordinates go by strip position: positions 0 and 1 lie on v = 0 and positions 2
        // and 3 on v = 1, so each face shows the whole texture.
        const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            const float* p = corners[face[i]];
            part.vertices.push_back({p[0], p[1], p[2], uv[i][0], uv[i][1]});
        }
        part.strip = {0, 1, 2, 3};
        model.geometries[0].push_back(part);
    }
}

} // namespace

ModelDesc PineTree(TagId bark, TagId needles) {
    // Index 0 is bark and index 1 is needles, matching the order of shaders given to ModelOf
    // below.
    CPartBuilder trunk(0), branches(1);
    // Eight sides and six rings up its length, with both ends left open.
    AddTube(trunk, Frame{{0, 0, kTrunkBase}}, {kTrunkHeight, kTrunkFoot, kTrunkTip, 8, 6, false},
            {}, {});
    // Whorls of branches, longest at the bottom, each turned against the one below.
    static constexpr int kBranches[] = {7, 7, 6, 6, 5, 5, 4};
    constexpr int kWhorls = static_cast<int>(std::size(kBranches));
    for (int w = 0; w < kWhorls; ++w) {
        // t runs from 0 to 1 over the whorls, so heights run from 2.1 to 8.5 and branch lengths
        // from 3.5 down to 1.0.
        const float t = static_cast<float>(w) / (kWhorls - 1);
        const float z = 2.1f + 6.4f * t;
        const float length = 3.5f - 2.5f * t;
        for (int k = 0; k < kBranches[w]; ++k) {
            // Each whorl starts 0.41 of a branch spacing further round than the one below. For
            // whorl 1, with seven branches, that is 0.41 × 2π / 7 ≈ 0.37 radians.
            const float a =
                kTurn * (static_cast<float>(k) + 0.41f * static_cast<float>(w)) / kBranches[w];
            // Passing TrunkRadius(z) starts each card inside the bark as the trunk tapers.
            AddNeedleCard(branches, TurnedAboutZ({0, 0, z}, a), length, TrunkRadius(z));
        }
    }
    // The leader at the top: two crossed upright cards.
    for (const float a : {0.0f, kTurn / 4}) {
        const Frame f = TurnedAboutZ({0, 0, 0}, a);
        // All four corners share one flat normal, along the frame's −y.
        const Vec normal = f.Direction({0, -1, 0});
        const float bottom = 8.2f, top = 10.3f, half = 0.55f;
        // Each card stands in its frame's x–z plane, 1.1 wide and running from 8.2 to 10.3 up. u
        // runs up the card and v across it, just as on the needle texture u runs along a branch
        // and v across it.
        const uint16_t c0 = branches.Vertex(f.Point({half, 0, bottom}), normal, 0, 1);
        const uint16_t c1 = branches.Vertex(f.Point({half, 0, top}), normal, 1, 1);
        const uint16_t c2 = branches.Vertex(f.Point({-half, 0, top}), normal, 1, 0);
        const uint16_t c3 = branches.Vertex(f.Point({-half, 0, bottom}), normal, 0, 0);
        branches.Quad(c0, c1, c2, c3);
    }
    // Built at a height of 10 units, standing 8 high: four and a half times a marine.
    ModelDesc pine = ModelOf({bark, needles}, {&trunk, &branches});
    // ModelOf puts every part in geometry 0. Only positions are scaled, because a uniform scale
    // leaves the directions of normals unchanged; normals and texture coordinates stay as built.
    // The leader's top at 10.3 ends up at about 8.24.
    for (ModelPartDesc& part : pine.geometries[0])
        for (mapwriter::VertexDesc& v : part.vertices) {
            v.x *= kPineScale;
            v.y *= kPineScale;
            v.z *= kPineScale;
        }
    return pine;
}

ModelDesc Boulder(TagId rock) {
    std::vector<Vec> points;
    std::vector<std::array<uint16_t, 3>> faces;
    Icosphere(points, faces);
    for (Vec& p : points) {
        // Noise is read from each point's place on the unit sphere, so neighbouring points get
        // similar bumps. Fractal returns 0 to 1, so r runs from 0.78 to 1.28.
        const float bumps =
            Fractal(p.x * 1.6f + p.z * 0.9f + 5.0f, p.y * 1.6f - p.z * 1.1f + 5.0f, 301, 5);
        const float r = 0.78f + 0.5f * bumps;
        // The rock is stretched to 1.45 long, 1.1 wide and 0.9 high, then lifted by 0.45. The
        // sphere's bottom point with r = 1 lands at −0.9 + 0.45 = −0.45, and the next line raises
        // it to −0.3.
        p = {p.x * r * 1.45f, p.y * r * 1.1f, p.z * r * 0.9f + 0.45f};
        p.z = std::max(p.z, -0.3f); // the underside flattened where it sits in the ground
    }
    // Each face adds its unnormalised cross product to its three corners' normals, so larger faces
    // weigh more. The sums are not normalised here.
    std::vector<Vec> normals(points.size());
    for (const auto& [a, b, c] : faces) {
        const Vec n = Cross(points[b] - points[a], points[c] - points[a]);
        for (uint16_t k : {a, b, c})
            normals[k] = normals[k] + n;
    }
    // One part per axis the faces turn to, its texture laid flat along that axis.
    CPartBuilder parts[3] = {CPartBuilder(0), CPartBuilder(0), CPartBuilder(0)};
    // Maps (axis, point) to the vertex made for that point in that axis's part. A point is made
    // once per part that uses it, and a point on a border between parts is copied into each part
    // with that part's texture coordinates.
    std::map<std::pair<int, uint16_t>, uint16_t> copies;
    for (const auto& face : faces) {
        const Vec n = Cross(points[face[1]] - points[face[0]], points[face[2]] - points[face[0]]);
        const float ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
        // The face's largest normal component picks its part; ties go to x, then y.
        const int axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
        uint16_t corners[3];
        for (int k = 0; k < 3; ++k) {
            const uint16_t i = face[static_cast<size_t>(k)];
            const auto found = copies.find({axis, i});
            if (found != copies.end()) {
                corners[k] = found->second;
                continue;
            }
            const Vec p = points[i];
            // Texture coordinates are the position projected along the chosen axis: (y, z) for x,
            // (x, z) for y and (x, y) for z, each mapped from −1.9..1.9 onto 0..1. For example,
            // p.y = 0.95 gives (0.95 + 1.9) / 3.8 = 0.75.
            const float s = axis == 0 ? p.y : p.x, t = axis == 2 ? p.y : p.z;
            corners[k] = copies[{axis, i}] =
                parts[axis].Vertex(p, normals[i], std::clamp((s + 1.9f) / 3.8f, 0.0f, 1.0f),
                                   std::clamp((t + 1.9f) / 3.8f, 0.0f, 1.0f));
        }
        parts[axis].Triangle(corners[0], corners[1], corners[2]);
    }
    return ModelOf({rock}, {&parts[0], &parts[1], &parts[2]});
}

ModelDesc Warthog(TagId camouflage, TagId metal, TagId tyre) {
    // Indices 0, 1 and 2 follow the shaders passed to ModelOf at the end: camouflage, metal and
    // tyre.
    CPartBuilder hull(0), fittings(1), wheels(2);
    // The hull: cross sections from the tail to the nose, each an octagon (its corners cut).
    static constexpr struct {
        // x along the hull, the section's bottom and top heights, and its half-width in y.
        float x, bottom, top, half;
    } kSections[] = {{-2.25f, 0.62f, 1.2f, 0.92f}, {-1.95f, 0.55f, 1.28f, 0.95f},
                     {0.85f, 0.55f, 1.3f, 0.95f},  {1.25f, 0.58f, 1.36f, 0.92f},
                     {2.05f, 0.62f, 1.12f, 0.8f},  {2.45f, 0.7f, 0.98f, 0.62f}};
    // kTail and kNose repeat the x of the first and last sections and are used to lay u along the
    // hull.
    constexpr float kCut = 0.12f, kTail = -2.25f, kNose = 2.45f;
    std::vector<std::array<uint16_t, 9>> rings;
    for (const auto& s : kSections) {
        // The corners go up the +y side, across the top, down the −y side and back along the
        // bottom, with each corner cut off by kCut.
        const float corners[8][2] = {{s.half, s.bottom + kCut},  {s.half, s.top - kCut},
                                     {s.half - kCut, s.top},     {-s.half + kCut, s.top},
                                     {-s.half, s.top - kCut},    {-s.half, s.bottom + kCut},
                                     {-s.half + kCut, s.bottom}, {s.half - kCut, s.bottom}};
        // The normals point out from the section's mid-height line in y and z, ignoring the hull's
        // taper along x.
        const float middle = (s.bottom + s.top) / 2;
        std::array<uint16_t, 9> ring{};
        // Nine vertices per ring: the ninth repeats the first corner with v = 1, so v runs 0 to 1
        // around the hull without wrapping back. u is the distance along the hull; the section at
        // x = 0.85 gets (0.85 + 2.25) / 4.7 ≈ 0.66.
        for (int k = 0; k <= 8; ++k) {
            const float* c = corners[k % 8];
            ring[static_cast<size_t>(k)] =
                hull.Vertex({s.x, c[0], c[1]}, {0, c[0], c[1] - middle},
                            (s.x - kTail) / (kNose - kTail), static_cast<float>(k) / 8);
        }
        rings.push_back(ring);
    }
    // Five bands of eight quads, one band between each pair of neighbouring sections.
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (size_t k = 0; k < 8; ++k)
            hull.Quad(rings[i][k], rings[i][k + 1], rings[i + 1][k + 1], rings[i + 1][k]);
    // The tail and nose caps get their own vertices, copied from the end rings' positions. The
    // caps need a flat normal along x and texture coordinates laid across the section rather than
    // the hull side's.
    for (const bool nose : {false, true}) {
        const auto& ring = nose ? rings.back() : rings.front();
        const auto& s = nose ? kSections[std::size(kSections) - 1] : kSections[0];
        const Vec normal{nose ? 1.0f : -1.0f, 0, 0};
        std::array<uint16_t, 8> cap{};
        for (size_t k = 0; k < 8; ++k) {
            const auto& v = hull.Vertices()[ring[k]];
            // u runs across the hull's width and v up the section. At the tail, y = 0.92 gives u ≈
            // 0.92, and the top gives v = 1.
            cap[k] = hull.Vertex({v.x, v.y, v.z}, normal, 0.5f + v.y / 2.2f,
                                 (v.z - s.bottom) / (s.top - s.bottom));
        }
        // A fan of six triangles from corner 0. The tail's are wound the other way, so each cap is
        // counter-clockwise as seen from outside, matching its normal.
        for (size_t k = 1; k + 1 < 8; ++k) {
            if (nose)
                hull.Triangle(cap[0], cap[k], cap[k + 1]);
            else
                hull.Triangle(cap[0], cap[k + 1], cap[k]);
        }
    }
    // Fenders over the wheels.
    for (const float x : {-1.45f, 1.45f})
        for (const float y : {-1.0f, 1.0f})
            AddBox(hull, {}, {x - 0.62f, y - 0.2f, 1.02f}, {x + 0.62f, y + 0.22f, 1.1f}, {});
    // The windscreen's frame, the roll bar and the gun on its mount.
    AddBox(fittings, {}, {1.22f, -0.86f, 1.34f}, {1.3f, -0.78f, 1.95f}, {});
    AddBox(fittings, {}, {1.22f, 0.78f, 1.34f}, {1.3f, 0.86f, 1.95f}, {});
    // The top bar spans both posts across their tops.
    AddBox(fittings, {}, {1.22f, -0.86f, 1.9f}, {1.3f, 0.86f, 1.98f}, {});
    for (const float y : {-0.8f, 0.8f}) {
        // Each side of the roll bar has an upright at x = −0.35 and a brace sloping back from its
        // top to x = −1.25.
        AddRod(fittings, {-0.35f, y, 1.28f}, {-0.35f, y, 2.15f}, 0.05f, 6);
        AddRod(fittings, {-0.35f, y, 2.15f}, {-1.25f, y, 1.28f}, 0.04f, 6);
    }
    // The cross bar joins the two uprights' tops.
    AddRod(fittings, {-0.35f, -0.85f, 2.15f}, {-0.35f, 0.85f, 2.15f}, 0.05f, 6);
    // The gun's capped post, with the gun's body sitting on top of it.
    AddRod(fittings, {-1.5f, 0, 1.28f}, {-1.5f, 0, 1.85f}, 0.09f, 8, true);
    AddBox(fittings, {}, {-1.78f, -0.13f, 1.85f}, {-1.1f, 0.13f, 2.1f}, {});
    AddBox(fittings, {}, {-1.12f, -0.35f, 1.82f}, {-1.06f, 0.35f, 2.3f}, {}); // the shield
    // Three barrels 120° apart on a circle of radius 0.05 around y = 0, z = 1.975; barrel k = 1
    // sits at y = −0.025, z ≈ 2.018.
    for (int k = 0; k < 3; ++k) {
        const float a = kTurn * static_cast<float>(k) / 3;
        const Vec at{0, 0.05f * std::cos(a), 1.975f + 0.05f * std::sin(a)};
        AddRod(fittings, at + Vec{-1.1f, 0, 0}, at + Vec{-0.25f, 0, 0}, 0.025f, 6, true);
    }
    // Wheels: tyres whose tread runs around them and whose hubs face out.
    for (const float x : {-1.45f, 1.45f})
        for (const float side : {-1.0f, 1.0f}) {
            // The wheel's z axis points away from the hull, so the tube runs 0.36 outward from y =
            // ±0.87. Its y axis flips with side to keep x × y = z, so both sides keep the same
            // handedness. A radius of 0.5 at a centre height of 0.5 puts the tyre on z = 0.
            const Frame f{{x, side * 0.87f, 0.5f}, {1, 0, 0}, {0, 0, -side}, {0, side, 0}};
            // Fourteen sides with the tread wrapped around them, and both ends capped with the
            // hub.
            AddTube(wheels, f, {0.36f, 0.5f, 0.5f, 14, 1, true}, kTread, kHub);
        }
    return ModelOf({camouflage, metal, tyre}, {&hull, &fittings, &wheels});
}

ModelDesc Crate(TagId wood) {
    CPartBuilder crate(0);
    constexpr float kHalf = 0.6f, kHeight = 1.2f, kBatten = 0.05f;
    // The core box sits 0.03 inside the crate's 1.2 cube on every side. The battens, 0.1 thick
    // with their outer faces at ±kHalf, therefore stand proud of the planks.
    AddBox(crate, {}, {-kHalf + 0.03f, -kHalf + 0.03f, 0.03f},
           {kHalf - 0.03f, kHalf - 0.03f, kHeight - 0.03f}, kCratePlanks);
    // A batten along each edge.
    for (const float a : {-kHalf + kBatten, kHalf - kBatten})
        for (const float b : {kBatten, kHeight - kBatten}) {
            // For each pair of offset and height, one batten runs the full width along x and one
            // along y, giving the eight horizontal edges.
            AddBox(crate, {}, {-kHalf, a - kBatten, b - kBatten}, {kHalf, a + kBatten, b + kBatten},
                   kCrateBattens);
            AddBox(crate, {}, {a - kBatten, -kHalf, b - kBatten}, {a + kBatten, kHalf, b + kBatten},
                   kCrateBattens);
        }
    // Four upright corner battens from the ground to the top, which with the eight above cover all
    // twelve edges.
    for (const float a : {-kHalf + kBatten, kHalf - kBatten})
        for (const float b : {-kHalf + kBatten, kHalf - kBatten})
            AddBox(crate, {}, {a - kBatten, b - kBatten, 0}, {a + kBatten, b + kBatten, kHeight},
                   kCrateBattens);
    // A brace across each side, corner to corner.
    const float diagonal = std::hypot(2 * kHalf, kHeight) - 0.2f;
    // diagonal is the side's corner-to-corner length, hypot(1.2, 1.2) ≈ 1.70, less 0.2, so about
    // 1.50. Each quarter turn gives one side, along with its outward direction and its horizontal
    // direction across.
    for (int k = 0; k < 4; ++k) {
        const Frame side = TurnedAboutZ({0, 0, 0}, kTurn * static_cast<float>(k) / 4);
        const Vec out = side.Direction({0, -1, 0});
        const Vec across = side.Direction({1, 0, 0});
        // The brace's frame sits at the side's centre, 0.02 inside its face. Its x runs along the
        // diagonal (1.2 across and 1.2 up), and its y is the outward direction, already square to
        // that diagonal. The brace's 0.08 thickness therefore spans 0.54 to 0.62 out from the
        // centre.
        const Frame brace = FrameOf(out * (kHalf - 0.02f) + Vec{0, 0, kHeight / 2},
                                    across * (2 * kHalf) + Vec{0, 0, kHeight}, out);
        AddBox(crate, brace, {-diagonal / 2, -0.04f, -0.05f}, {diagonal / 2, 0.04f, 0.05f},
               kCrateBattens);
    }
    return ModelOf({wood}, {&crate});
}

ModelDesc Rifle(TagId gunmetal) {
    CPartBuilder gun(0);
    // The identity frame, so parts are placed straight in model space with x towards the muzzle
    // and z up.
    const Frame none{};
    AddBox(gun, none, {-0.36f, -0.055f, 0.1f}, {0.42f, 0.055f, 0.28f}, {}); // receiver
    AddBox(gun, none, {-0.2f, -0.025f, 0.28f}, {0.25f, 0.025f, 0.34f}, {}); // carrying handle
    AddRod(gun, {-0.16f, 0, 0.38f}, {0.22f, 0, 0.38f}, 0.03f, 8, true);     // sight
    AddBox(gun, none, {-0.12f, -0.012f, 0.33f}, {-0.08f, 0.012f, 0.37f}, {});
    AddBox(gun, none, {0.16f, -0.012f, 0.33f}, {0.2f, 0.012f, 0.37f}, {});
    AddRod(gun, {0.42f, 0, 0.19f}, {0.95f, 0, 0.19f}, 0.06f, 8, true); // handguard
    AddRod(gun, {0.95f, 0, 0.2f}, {1.38f, 0, 0.2f}, 0.022f, 8, true);  // barrel
    // The muzzle overlaps the barrel's last 0.08.
    AddRod(gun, {1.3f, 0, 0.2f}, {1.4f, 0, 0.2f}, 0.034f, 8, true);    // muzzle
    // The magazine frame's x tilts up by about 15°, so its z axis (x × y) leans back. The box,
    // hanging down to −0.28 in z, therefore rakes forward by about 0.07 at the bottom.
    const Frame magazine = FrameOf({0.2f, 0, 0.1f}, {0.97f, 0, 0.26f}, {0, 1, 0});
    AddBox(gun, magazine, {-0.09f, -0.035f, -0.28f}, {0.09f, 0.035f, 0.02f}, {});
    // The grip's x tilts about 20° down at the front, so its bottom rakes back.
    const Frame grip = FrameOf({-0.2f, 0, 0.1f}, {0.94f, 0, -0.34f}, {0, 1, 0});
    AddBox(gun, grip, {-0.05f, -0.035f, -0.22f}, {0.05f, 0.035f, 0.02f}, {});
    AddBox(gun, none, {-0.95f, -0.05f, 0.08f}, {-0.36f, 0.05f, 0.26f}, {}); // stock
    AddBox(gun, none, {-1.0f, -0.06f, 0.02f}, {-0.95f, 0.06f, 0.28f}, {});  // butt
    AddBox(gun, none, {0.05f, -0.062f, 0.18f}, {0.2f, 0.062f, 0.26f}, {});  // ammo counter
    return ModelOf({gunmetal}, {&gun});
}

ModelDesc WeaponStand(TagId metal) {
    CPartBuilder stand(0);
    // A round capped foot 0.06 high whose radius narrows from 0.42 to 0.4; the post and cross bar
    // above it rise to 0.61.
    AddTube(stand, Frame{}, {0.06f, 0.42f, 0.4f, 16, 1, true}, {}, {});
    AddRod(stand, {0, 0, 0.06f}, {0, 0, 0.58f}, 0.05f, 8);
    AddBox(stand, {}, {-0.36f, -0.04f, 0.55f}, {0.36f, 0.04f, 0.61f}, {});
    // Two rests with low lips, the rifle's receiver (0.1 above its origin) across them; the
    // stand stays below the middle of the weapon it holds.
    const float rest = kWeaponOnStand + 0.1f;
    // rest = 1.0, so a rifle placed kWeaponOnStand = 0.9 above the stand has its receiver's
    // underside, 0.1 up in its own model, on the pads. Both rests, at x = ±0.3, fall under the
    // receiver's span of −0.36 to 0.42.
    for (const float x : {-0.3f, 0.3f}) {
        // An upright from the cross bar to 0.04 below rest, topped by a pad 0.2 wide in y that
        // reaches up to rest.
        AddBox(stand, {}, {x - 0.025f, -0.025f, 0.61f}, {x + 0.025f, 0.025f, rest - 0.04f}, {});
        AddBox(stand, {}, {x - 0.03f, -0.1f, rest - 0.04f}, {x + 0.03f, 0.1f, rest}, {});
        // Lips at y = ±0.09, with inner faces at ±0.078, just outside the receiver's ±0.055.
        for (const float y : {-0.09f, 0.09f})
            AddBox(stand, {}, {x - 0.03f, y - 0.012f, rest}, {x + 0.03f, y + 0.012f, rest + 0.015f},
                   {});
    }
    return ModelOf({metal}, {&stand});
}

std::vector<ModelTriangle> TrianglesOf(const ModelDesc& model) {
    std::vector<ModelTriangle> triangles;
    // Only geometry 0 is read; a model with no geometries gives no triangles.
    if (model.geometries.empty())
        return triangles;
    for (const ModelPartDesc& part : model.geometries[0])
        for (size_t k = 0; k + 2 < part.strip.size(); ++k) {
            const bool odd = k % 2 != 0;
            const uint16_t a = part.strip[odd ? k + 1 : k], b = part.strip[odd ? k : k + 1];
            const uint16_t c = part.strip[k + 2];
            // Triangles that repeat a vertex index are the joins between strips and are dropped.
            // The test compares indices, not positions.
            if (a == b || b == c || a == c)
                continue;
            triangles.push_back(
                {part.shaderIndex, {part.vertices[a], part.vertices[b], part.vertices[c]}});
        }
    return triangles;
}

ModelDesc HealthPack(TagId health) {
    ModelDesc m;
    m.shaders = {health};
    // A box 0.6 by 0.4 and 0.25 high, standing on the ground.
    AddBoxModel(m, 0, {-0.3f, -0.2f, 0, 0.3f, 0.2f, 0.25f});
    return m;
}

ModelDesc Gate(TagId metal) {
    ModelDesc m;
    m.shaders = {metal};
    // Two posts, each 0.4 square in plan and 4 high, at x = ±1.6 to ±2.0, with a thinner panel
    // between them from 0.2 to 3.6 up.
    AddBoxModel(m, 0, {-2.0f, -0.2f, 0, -1.6f, 0.2f, 4.0f});
    AddBoxModel(m, 0, {1.6f, -0.2f, 0, 2.0f, 0.2f, 4.0f});
    AddBoxModel(m, 0, {-1.6f, -0.1f, 0.2f, 1.6f, 0.1f, 3.6f});
    return m;
}

// What the player holds: the rifle seen from behind, with two arms.
ModelDesc FirstPersonRifle(TagId gunmetal, TagId uniform) {
    ModelDesc m;
    m.shaders = {gunmetal, uniform};
    // The gun is one box below z = 0; the two arm boxes on shader 1 sit either side of it and
    // lower.
    AddBoxModel(m, 0, {0.2f, -0.08f, -0.25f, 1.0f, 0.08f, -0.05f});
    AddBoxModel(m, 1, {0.0f, -0.35f, -0.4f, 0.5f, -0.15f, -0.2f});
    AddBoxModel(m, 1, {0.0f, 0.15f, -0.4f, 0.6f, 0.35f, -0.2f});
    return m;
}

ModelDesc Marine(TagId uniform) {
    ModelDesc m;
    m.shaders = {uniform};
    // 1.8 tall in all: legs to 0.9, torso to 1.5 and head to 1.8, with the arms hanging either
    // side of the torso.
    AddBoxModel(m, 0, {-0.25f, -0.2f, 0, -0.05f, 0.2f, 0.9f}); // legs
    AddBoxModel(m, 0, {0.05f, -0.2f, 0, 0.25f, 0.2f, 0.9f});
    AddBoxModel(m, 0, {-0.3f, -0.25f, 0.9f, 0.3f, 0.25f, 1.5f}); // torso
    AddBoxModel(m, 0, {-0.45f, -0.1f, 0.95f, -0.3f, 0.1f, 1.45f});
    AddBoxModel(m, 0, {0.3f, -0.1f, 0.95f, 0.45f, 0.1f, 1.45f});
    AddBoxModel(m, 0, {-0.15f, -0.15f, 1.5f, 0.15f, 0.15f, 1.8f}); // head
    return m;
}

ModelDesc SkyDome(TagId shader) {
    constexpr int kSegments = 24;
    constexpr float kRadius = 600.0f;
    // Ring edges in degrees of elevation, from 20 below the horizon up to the zenith; that makes
    // seven rings, each its own part.
    static constexpr float kElevations[] = {-20, 0, 10, 22, 36, 52, 70, 90};
    ModelDesc m;
    m.shaders = {shader};
    m.geometries.emplace_back();
    for (size_t ring = 0; ring + 1 < std::size(kElevations); ++ring) {
        ModelPartDesc part;
        // There are kSegments + 1 columns, and the last repeats angle 0 as 2π with u = 1, so u
        // runs 0 to 1 round the dome without wrapping. Each column adds the upper edge's vertex,
        // then the lower edge's.
        for (int i = 0; i <= kSegments; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / kSegments;
            for (size_t level : {ring + 1, ring}) {
                const float e = kElevations[level] * 3.14159265f / 180.0f;
                // v falls from 1 at −20° to 0 at 90° as v = 1 − (e + 20) / 110, which SkyTexture
                // inverts to recover the elevation. In the top ring, all upper vertices meet at
                // the zenith.
                part.vertices.push_back({kRadius * std::cos(e) * std::cos(a),
                                         kRadius * std::cos(e) * std::sin(a), kRadius * std::sin(e),
                                         static_cast<float>(i) / kSegments,
                                         1.0f - (kElevations[level] + 20.0f) / 110.0f});
            }
            // The strip zigzags upper, lower, upper and so on: vertex 2i is column i's upper
            // vertex and 2i + 1 its lower.
            part.strip.push_back(static_cast<uint16_t>(2 * i));
            part.strip.push_back(static_cast<uint16_t>(2 * i + 1));
        }
        m.geometries[0].push_back(part);
    }
    return m;
}

} // namespace vexlan::demo
