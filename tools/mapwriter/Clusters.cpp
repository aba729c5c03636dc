/*
 * Splits a level's space into rooms and writes what a PC structure BSP needs to know about them.
 * ComputeClusters builds a collision BSP over the room boxes with CTreeBuilder and gives each
 * triangle to a room through RoomOf. It then fills a bit matrix of which rooms see each other,
 * casting rays between sample points through a CTriangleGrid of the blocking triangles.
 * WriteClusterBlocks lays the result into a BSP blob (nodes, planes, the collision BSP record,
 * leaves, clusters with their subclusters and surface indices, and the visibility rows) and links
 * each block from the BSP header. ClusterColumns gives a ready set of rooms for open ground.
 */
#include "mapwriter/Clusters.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mapwriter/MapWriter.h"

namespace vexlan::mapwriter {

namespace {

// A child reference with this bit set is a leaf whose low bits are the room index; kSolid as a
// child means solid space beyond every room.
constexpr uint32_t kLeafBit = 0x80000000u;
constexpr uint32_t kSolid = 0xFFFFFFFFu;
// Record sizes in bytes of the blocks WriteClusterBlocks reserves; only the fields it sets are
// written, the rest stay zero.
constexpr uint32_t kCollisionBspSize = 96;
constexpr uint32_t kLeafSize = 16;
constexpr uint32_t kClusterSize = 104;
constexpr uint32_t kSubclusterSize = 36;

using Point = std::array<float, 3>;

// Bounds are inclusive, so a point on a face shared by two rooms is inside both and RoomOf gives
// it to the earlier one.
bool Inside(const ClusterBox& box, const Point& p) {
    for (int a = 0; a < 3; ++a)
        if (p[static_cast<size_t>(a)] < box.min[static_cast<size_t>(a)] ||
            p[static_cast<size_t>(a)] > box.max[static_cast<size_t>(a)])
            return false;
    return true;
}

float DistanceSquared(const ClusterBox& box, const Point& p) {
    float sum = 0;
    for (size_t a = 0; a < 3; ++a) {
        // Per axis, how far the point lies outside the box, zero when within its span: with min 0,
        // max 10 and p 13 the term is 3, adding 9 to the sum.
        const float d = std::max({box.min[a] - p[a], 0.0f, p[a] - box.max[a]});
        sum += d * d;
    }
    return sum;
}

// Returns at once for the first room that holds the point; otherwise the room with the least
// squared distance, the strict < keeping the earlier room on ties.
int RoomOf(const std::vector<ClusterBox>& rooms, const Point& p) {
    int nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (size_t r = 0; r < rooms.size(); ++r) {
        if (Inside(rooms[r], p))
            return static_cast<int>(r);
        const float d = DistanceSquared(rooms[r], p);
        if (d < best)
            best = d, nearest = static_cast<int>(r);
    }
    return nearest;
}

// Builds the collision BSP over `rooms`: planes at room faces split the rooms apart; a room alone
// is cut out of its region by its six faces, with solid beyond each.
class CTreeBuilder {
public:
    CTreeBuilder(const std::vector<ClusterBox>& rooms, ClusterData& data)
        : rooms_(rooms), data_(data) {}

    // Returns a child reference: a node index, a leaf (kLeafBit | room) or kSolid. A parent node
    // is pushed only after both its subtrees, so each node's index is greater than its children's
    // and the root is the last node.
    uint32_t Build(std::vector<int> set) {
        if (set.empty())
            return kSolid;
        if (set.size() == 1)
            return Alone(set[0], 0);
        // Tries each room's maximum face on x, then y, then z, and takes the first plane that
        // leaves every room wholly on one side with both sides non-empty. Rooms [0,10] and [10,20]
        // on x split at 10: the first goes back (max 10 <= 10), the second front (min 10 >= 10).
        for (size_t axis = 0; axis < 3; ++axis)
            for (int candidate : set) {
                const float at = rooms_[static_cast<size_t>(candidate)].max[axis];
                std::vector<int> back, front;
                bool splits = true;
                for (int r : set) {
                    const ClusterBox& box = rooms_[static_cast<size_t>(r)];
                    // Comparisons are exact: neighbouring rooms are split here only when their
                    // shared face values are bit-identical.
                    if (box.max[axis] <= at)
                        back.push_back(r);
                    else if (box.min[axis] >= at)
                        front.push_back(r);
                    else
                        splits = false;
                }
                if (splits && !back.empty() && !front.empty())
                    return Node(axis, at, Build(back), Build(front));
            }
        // Rooms that overlap cannot be told apart: the first one takes the space they share.
        return Alone(set[0], 0);
    }

private:
    // The plane's normal is the unit axis and d is `at`, so the front child takes coordinates at
    // or above `at` and the back child those below. Each call adds a plane of its own; planes are
    // not shared between nodes.
    uint32_t Node(size_t axis, float at, uint32_t back, uint32_t front) {
        std::array<float, 4> plane{0, 0, 0, at};
        plane[axis] = 1;
        data_.planes.push_back(plane);
        data_.nodes.push_back({static_cast<int32_t>(data_.planes.size() - 1), back, front});
        return static_cast<uint32_t>(data_.nodes.size() - 1);
    }

    // Face `face` (0..5: minimum x, y, z, then maximum) and the faces after it bound the room.
    uint32_t Alone(int room, int face) {
        if (face == 6)
            return kLeafBit | static_cast<uint32_t>(room);
        const ClusterBox& box = rooms_[static_cast<size_t>(room)];
        const size_t axis = static_cast<size_t>(face % 3);
        // The inner chain is built first, so the node for face 0 is pushed last and is the one
        // returned. A room alone costs six nodes and six planes.
        const uint32_t inner = Alone(room, face + 1);
        // Below a minimum face is solid and above it continues inward; for a maximum face the two
        // sides are swapped.
        return face < 3 ? Node(axis, box.min[axis], kSolid, inner)
                        : Node(axis, box.max[axis], inner, kSolid);
    }

    const std::vector<ClusterBox>& rooms_;
    ClusterData& data_;
};

// The level's triangles in a grid over x and y, for rays that ask what they pass through.
class CTriangleGrid {
public:
    // low_ and high_ cover the x and y extent of every corner; with no triangles the grid gets no
    // cells and Clear sees through everything.
    explicit CTriangleGrid(const std::vector<Triangle>& triangles) : triangles_(triangles) {
        low_ = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        high_ = {-low_[0], -low_[1]};
        for (const Triangle& t : triangles)
            for (const Point& p : t)
                for (size_t a = 0; a < 2; ++a)
                    low_[a] = std::min(low_[a], p[a]), high_[a] = std::max(high_[a], p[a]);
        if (triangles.empty())
            return;
        // One square cell size for both axes, the larger extent over 64 and at least 0.01: an
        // extent of 640 by 320 gives cells of 10, the y axis using only rows 0 to 31.
        cell_ = std::max({(high_[0] - low_[0]) / kCells, (high_[1] - low_[1]) / kCells, 0.01f});
        cells_.resize(kCells * kCells);
        heights_.assign(kCells * kCells,
                        {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()});
        for (size_t i = 0; i < triangles.size(); ++i) {
            float tLow[3] = {1e30f, 1e30f, 1e30f}, tHigh[3] = {-1e30f, -1e30f, -1e30f};
            for (const Point& p : triangles[i])
                for (size_t a = 0; a < 3; ++a)
                    tLow[a] = std::min(tLow[a], p[a]), tHigh[a] = std::max(tHigh[a], p[a]);
            // Each triangle is listed in every cell its x-y bounding box touches, and widens those
            // cells' z range.
            for (int y = Cell(tLow[1], 1); y <= Cell(tHigh[1], 1); ++y)
                for (int x = Cell(tLow[0], 0); x <= Cell(tHigh[0], 0); ++x) {
                    const size_t cell = static_cast<size_t>(y * kCells + x);
                    cells_[cell].push_back(static_cast<int>(i));
                    heights_[cell][0] = std::min(heights_[cell][0], tLow[2]);
                    heights_[cell][1] = std::max(heights_[cell][1], tHigh[2]);
                }
        }
        stamps_.assign(triangles.size(), 0);
    }

    // Whether the segment from `a` to `b` passes through no triangle. It is followed in steps of
    // half a cell; a triangle it only grazes between two steps may be missed, which can only let
    // a room see more, never less.
    bool Clear(const Point& a, const Point& b) {
        if (cells_.empty())
            return true;
        // A fresh stamp marks the triangles already tested on this ray, so one listed in many
        // cells is tested once, without clearing stamps_.
        ++stamp_;
        const float length = std::hypot(b[0] - a[0], b[1] - a[1]);
        // Enough steps that samples lie at most half a cell apart in x-y: a length of 25 with
        // cells of 10 gives 5 steps, t = 0, 0.2, ... 1. A vertical segment takes one step, both
        // ends in the same cell.
        const int steps = std::max(1, static_cast<int>(std::ceil(2 * length / cell_)));
        const float half = 0.5f / static_cast<float>(steps);
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const size_t cell = static_cast<size_t>(Cell(a[1] + (b[1] - a[1]) * t, 1) * kCells +
                                                    Cell(a[0] + (b[0] - a[0]) * t, 0));
            // The z span the segment covers half a step either side of this sample, clamped to its
            // ends, is what gets checked against the cell's z range.
            const float z0 = a[2] + (b[2] - a[2]) * std::max(0.0f, t - half);
            const float z1 = a[2] + (b[2] - a[2]) * std::min(1.0f, t + half);
            if (std::max(z0, z1) < heights_[cell][0] || std::min(z0, z1) > heights_[cell][1])
                continue; // over or under everything in the cell
            for (int i : cells_[cell]) {
                if (stamps_[static_cast<size_t>(i)] == stamp_)
                    continue;
                stamps_[static_cast<size_t>(i)] = stamp_;
                if (Crosses(triangles_[static_cast<size_t>(i)], a, b))
                    return false;
            }
        }
        return true;
    }

private:
    static constexpr int kCells = 64;

    int Cell(float v, size_t axis) const {
        // Values outside the grid fall into the border cells.
        return std::clamp(static_cast<int>((v - low_[axis]) / cell_), 0, kCells - 1);
    }

    // Moller-Trumbore, with the ends of the segment left out; a ray through the edge two
    // triangles share hits them (rounding must not let it slip through between them).
    static bool Crosses(const Triangle& t, const Point& a, const Point& b) {
        const Point d{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const Point e1{t[1][0] - t[0][0], t[1][1] - t[0][1], t[1][2] - t[0][2]};
        const Point e2{t[2][0] - t[0][0], t[2][1] - t[0][1], t[2][2] - t[0][2]};
        const Point p{d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                      d[0] * e2[1] - d[1] * e2[0]};
        const float det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        // A near-zero determinant means the segment runs parallel to the triangle's plane; it
        // counts as no hit.
        if (std::abs(det) < 1e-12f)
            return false;
        const float inv = 1.0f / det;
        const Point s{a[0] - t[0][0], a[1] - t[0][1], a[2] - t[0][2]};
        const float u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) * inv;
        // The barycentric tests accept a margin of 1e-5 beyond the triangle's edges.
        constexpr float kEdge = 1e-5f;
        if (u < -kEdge || u > 1 + kEdge)
            return false;
        const Point q{s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                      s[0] * e1[1] - s[1] * e1[0]};
        const float v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
        if (v < -kEdge || u + v > 1 + kEdge)
            return false;
        // The hit's position along the segment as a fraction of its length (d is not normalised);
        // hits within 1e-4 of either end are left out, so a ray starting or ending on a surface is
        // not stopped by it.
        const float along = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
        return along > 1e-4f && along < 1 - 1e-4f;
    }

    // Refers to the caller's vector, which must outlive the grid.
    const std::vector<Triangle>& triangles_;
    std::array<float, 2> low_{}, high_{};
    float cell_ = 1;
    std::vector<std::vector<int>> cells_;
    std::vector<std::array<float, 2>> heights_; // lowest and highest z of each cell's triangles
    std::vector<uint32_t> stamps_;
    uint32_t stamp_ = 0;
};

// Points spread through a room, a little inside its faces.
std::vector<Point> Samples(const ClusterBox& box) {
    std::vector<Point> points;
    // 27 points at 15%, 50% and 85% of each axis: a box from 0 to 10 on x gives 1.5, 5 and 8.5.
    for (float fz : {0.15f, 0.5f, 0.85f})
        for (float fy : {0.15f, 0.5f, 0.85f})
            for (float fx : {0.15f, 0.5f, 0.85f})
                points.push_back({box.min[0] + (box.max[0] - box.min[0]) * fx,
                                  box.min[1] + (box.max[1] - box.min[1]) * fy,
                                  box.min[2] + (box.max[2] - box.min[2]) * fz});
    return points;
}

} // namespace

std::vector<ClusterBox> ClusterColumns(float x0, float y0, float x1, float y1, float z0, float z1,
                                       int columns, int rows) {
    // Boxes run row by row, room r * columns + c. Neighbours' shared edges come from the same
    // arithmetic and so are equal, which lets CTreeBuilder split them: 0 to 100 in 4 columns gives
    // edges 0, 25, 50, 75, 100.
    std::vector<ClusterBox> boxes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const auto at = [](float from, float to, int i, int n) {
                return from + (to - from) * static_cast<float>(i) / static_cast<float>(n);
            };
            boxes.push_back({{at(x0, x1, c, columns), at(y0, y1, r, rows), z0},
                             {at(x0, x1, c + 1, columns), at(y0, y1, r + 1, rows), z1}});
        }
    return boxes;
}

ClusterData ComputeClusters(const std::vector<Triangle>& triangles,
                            const std::vector<ClusterBox>& rooms,
                            const std::vector<bool>& seeThrough) {
    ClusterData data;
    const size_t count = rooms.size();
    std::vector<int> all;
    for (size_t r = 0; r < count; ++r) {
        all.push_back(static_cast<int>(r));
        // Leaf r holds room r, matching the leaf references kLeafBit | r that the tree builder
        // writes.
        data.leafClusters.push_back(static_cast<int16_t>(r));
    }
    CTreeBuilder(rooms, data).Build(all);
    // The walk starts at node 0: the root is built last, so it is moved to the front.
    if (data.nodes.size() > 1) {
        const uint32_t root = static_cast<uint32_t>(data.nodes.size() - 1);
        std::swap(data.nodes.front(), data.nodes.back());
        for (ClusterData::Node& node : data.nodes)
            for (uint32_t* child : {&node.back, &node.front})
                if (*child == 0)
                    *child = root;
                else if (*child == root)
                    *child = 0;
    }
    // A triangle's room is the one holding its centroid, or the nearest room when none does.
    data.surfaces.resize(count);
    for (size_t t = 0; t < triangles.size(); ++t) {
        Point centre{};
        for (const Point& p : triangles[t])
            for (size_t a = 0; a < 3; ++a)
                centre[a] += p[a] / 3;
        data.surfaces[static_cast<size_t>(RoomOf(rooms, centre))].push_back(
            static_cast<int32_t>(t));
    }
    // Each row is padded to whole 32-bit words: 33 rooms give 8 bytes per row. Bit `to` of row
    // `from` is bit to % 8 of byte to / 8.
    data.rowBytes = static_cast<uint32_t>((count + 31) / 32 * 4);
    data.visibility.assign(count * data.rowBytes, 0);
    const auto see = [&data](size_t from, size_t to) {
        data.visibility[from * data.rowBytes + to / 8] |= static_cast<uint8_t>(1u << (to % 8));
    };
    std::vector<Triangle> occluders;
    // Triangles past the end of `seeThrough` block sight.
    for (size_t t = 0; t < triangles.size(); ++t)
        if (t >= seeThrough.size() || !seeThrough[t])
            occluders.push_back(triangles[t]);
    CTriangleGrid grid(occluders);
    // Every room sees itself. Each pair is tested once and marked both ways; up to 27 x 27 rays
    // are cast, stopping at the first unobstructed one.
    for (size_t a = 0; a < count; ++a) {
        see(a, a);
        const std::vector<Point> from = Samples(rooms[a]);
        for (size_t b = a + 1; b < count; ++b) {
            const std::vector<Point> to = Samples(rooms[b]);
            bool seen = false;
            for (size_t i = from.size(); i-- > 0 && !seen;)
                for (size_t j = to.size(); j-- > 0 && !seen;)
                    seen = grid.Clear(from[i], to[j]);
            if (seen)
                see(a, b), see(b, a);
        }
    }
    return data;
}

void WriteClusterBlocks(CBlob& bsp, uint32_t header, const ClusterData& data,
                        const std::vector<ClusterBox>& rooms) {
    // A block reference: the count, then at +4 the BSP address of its first record.
    const auto block = [&bsp](uint32_t at, size_t count, uint32_t target) {
        bsp.Put<uint32_t>(at, static_cast<uint32_t>(count));
        bsp.PutBspAddress(at + 4, target);
    };
    bsp.Align(4);
    const uint32_t nodes = bsp.Size();
    // Nodes are written in their ClusterData order, 12 bytes each: plane index, back, front.
    for (const ClusterData::Node& node : data.nodes) {
        bsp.AppendValue(node.plane);
        bsp.AppendValue(node.back);
        bsp.AppendValue(node.front);
    }
    const uint32_t planes = bsp.Size();
    for (const auto& plane : data.planes)
        bsp.Append(plane.data(), sizeof plane);
    const uint32_t collision = bsp.AppendZeros(kCollisionBspSize);
    block(collision + 0x00, data.nodes.size(), nodes);
    block(collision + 0x0C, data.planes.size(), planes);
    block(header + 0xB0, 1, collision);

    // Leaves are 16 bytes with the cluster index at +8, in room order.
    const uint32_t leaves = bsp.AppendZeros(kLeafSize * data.leafClusters.size());
    for (size_t l = 0; l < data.leafClusters.size(); ++l)
        bsp.Put<int16_t>(leaves + kLeafSize * static_cast<uint32_t>(l) + 8, data.leafClusters[l]);
    block(header + 0xE0, data.leafClusters.size(), leaves);

    // All cluster records are reserved together before any subcluster, so clusters + 104 * c
    // addresses cluster c.
    const uint32_t clusters = bsp.AppendZeros(kClusterSize * rooms.size());
    block(header + 0x134, rooms.size(), clusters);
    for (size_t c = 0; c < rooms.size(); ++c) {
        const uint32_t subcluster = bsp.AppendZeros(kSubclusterSize);
        const ClusterBox& box = rooms[c];
        // Subcluster bounds go as x min, x max, y min, y max, z min, z max, unlike ClusterBox's
        // separate min and max arrays.
        const float bounds[6] = {box.min[0], box.max[0], box.min[1],
                                 box.max[1], box.min[2], box.max[2]};
        for (uint32_t i = 0; i < 6; ++i)
            bsp.Put<float>(subcluster + 4 * i, bounds[i]);
        const std::vector<int32_t>& surfaces = data.surfaces[c];
        // An empty list points at the current end without appending anything.
        const uint32_t indices =
            surfaces.empty() ? bsp.Size()
                             : bsp.Append(surfaces.data(), surfaces.size() * sizeof(int32_t));
        block(subcluster + 0x18, surfaces.size(), indices);
        block(clusters + kClusterSize * static_cast<uint32_t>(c) + 0x34, 1, subcluster);
    }

    const uint32_t rows = data.visibility.empty()
                              ? bsp.Size()
                              : bsp.Append(data.visibility.data(), data.visibility.size());
    // Visibility data: its size at +0x140, its file offset at +0x148 and its BSP address at
    // +0x14C.
    bsp.Put<uint32_t>(header + 0x140, static_cast<uint32_t>(data.visibility.size()));
    bsp.PutFileOffset(header + 0x140 + 0x08, bsp, rows);
    bsp.PutBspAddress(header + 0x140 + 0x0C, rows);
}

} // namespace vexlan::mapwriter
