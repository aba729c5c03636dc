#pragma once

// The canyon's ground: its shape, the way a level designer painted it, and its triangles, finer
// where the ground curves.

#include <array>
#include <cstdint>
#include <vector>

#include "demo/Procedural.h"
#include "demo/Vec.h"

namespace vexlan::demo {

// The ground's extent in world units: x from -96 to 96, y from -128 to 128.
inline constexpr int kGroundColumns = 192;
inline constexpr int kGroundRows = 256;
inline constexpr float kGroundX0 = -96.0f;
inline constexpr float kGroundY0 = -128.0f;

// The middle of the river bed at y.
float RiverCentre(float y);

// The pool dug into the river bed: an ellipse around (x, y) and the height of its water.
struct Pool {
    float x, y;
    float radiusX, radiusY;
    float water;
};
Pool ThePool();

// The ground's height before it is cut into triangles.
float GroundHeight(float x, float y);

// What the terrain's base map holds at a point: its colour (0..1, the sand, grass and rock as a
// level designer painted them) and its alpha, the share of grass (1) against rock (0) that
// chooses the detail map.
struct GroundPaint {
    float r, g, b;
    float grass;
};
// `heights` are GroundHeight at the point and one `step` east, west, north and south of it.
GroundPaint PaintAt(float x, float y, const std::array<float, 5>& heights, float step);

// The ground's painted base map, `size` texels a side spanning `span` world units along x and y
// from the ground's south-west corner.
Image GroundBaseMap(int size, float span);

// A corner of the ground's triangles: whole units from the ground's south-west corner.
struct GroundPoint {
    int column, row;
    bool operator<(const GroundPoint& other) const {
        return column != other.column ? column < other.column : row < other.row;
    }
};
using GroundTriangle = std::array<GroundPoint, 3>; // counter-clockwise seen from above

// The ground as triangles: square cells of 8 units, each cut into four as long as the ground
// inside it strays from the flat between its corners, down to cells of one unit. Neighbouring
// cells differ by one size at most, and a cell beside finer ones is fanned from its centre
// through their corners, so that no crack opens between cells.
class CTerrainMesh {
public:
    CTerrainMesh();
    // The height of the triangles over (x, y), clamped into the ground; with `normal`, also the
    // upward normal of the triangle there.
    float HeightAt(float x, float y, Vec* normal = nullptr) const;
    float HeightOf(GroundPoint p) const {
        return heights_[static_cast<size_t>(p.row) * (kGroundColumns + 1) +
                        static_cast<size_t>(p.column)];
    }
    // The triangles of the cells whose south-west corner lies in the given block of units.
    std::vector<GroundTriangle> Triangles(int column0, int row0, int column1, int row1) const;

private:
    int SizeAt(int column, int row) const;
    float Straying(int column, int row, int size) const;
    void Split(int column, int row, int size);
    bool Balance();
    // At most eight triangles.
    int CellTriangles(int column, int row, GroundTriangle* out) const;

    std::vector<float> heights_; // GroundHeight at every whole unit
    std::vector<uint8_t> sizes_; // per unit square, the side of the cell that holds it
};

} // namespace vexlan::demo
