#include "demo/Terrain.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "demo/Procedural.h"

namespace vexlan::demo {

namespace {

constexpr int kLargestCell = 8;
constexpr float kStraying = 0.15f; // units a cell may stray from flat before it is cut

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// The canyon before the pool is dug: a river bed between walls that rise to the rims; the floor
// rolls gently, the walls are rough.
float CanyonHeight(float x, float y) {
    const float away = std::abs(x - RiverCentre(y));
    const float wall = std::clamp((away - 12.0f) / 34.0f, 0.0f, 1.0f);
    const float walls = 22.0f * wall * wall * (3 - 2 * wall);
    return walls + 3.0f * Fractal(x / 18.0f, y / 18.0f, 7) +
           6.0f * wall * Fractal(x / 7.0f, y / 7.0f, 8);
}

// How far (x, y) lies from the pool's middle, in its radii (1 on the ellipse), a little uneven.
float PoolDistance(float x, float y) {
    const Pool pool = ThePool();
    const float dx = (x - pool.x) / pool.radiusX, dy = (y - pool.y) / pool.radiusY;
    return std::sqrt(dx * dx + dy * dy) + 0.18f * (Fractal(x / 5.0f, y / 5.0f, 9) - 0.5f);
}

// A trail worn from the river bed up the western slope to the rim, as points it passes.
constexpr float kTrail[][2] = {{-17, -13}, {-24, -20}, {-30, -29}, {-36, -40},
                               {-44, -48}, {-54, -53}, {-66, -56}};

float TrailDistance(float x, float y) {
    float nearest = 1e9f;
    for (size_t i = 0; i + 1 < std::size(kTrail); ++i) {
        const float ax = kTrail[i][0], ay = kTrail[i][1];
        const float bx = kTrail[i + 1][0] - ax, by = kTrail[i + 1][1] - ay;
        const float t =
            std::clamp(((x - ax) * bx + (y - ay) * by) / (bx * bx + by * by), 0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(x - ax - bx * t, y - ay - by * t));
    }
    return nearest;
}

struct Colour {
    float r, g, b;
};

Colour Mix(Colour a, Colour b, float t) {
    return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}

// Averages each value of a square image with those up to `radius` away along x, then along y
// (the edges repeat).
void BoxBlur(std::vector<float>& values, int size, int radius) {
    std::vector<float> blurred(values.size());
    for (const bool alongX : {true, false}) {
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k) {
                    const int a = std::clamp((alongX ? i : j) + k, 0, size - 1);
                    sum += values[static_cast<size_t>(alongX ? j * size + a : a * size + i)];
                }
                blurred[static_cast<size_t>(j * size + i)] =
                    sum / static_cast<float>(2 * radius + 1);
            }
        values.swap(blurred);
    }
}

} // namespace

float RiverCentre(float y) {
    return 12.0f * std::sin(y / 40.0f);
}

Pool ThePool() {
    const float y = -12.0f;
    const float x = RiverCentre(y) - 9.0f;
    return {x, y, 5.5f, 7.5f, CanyonHeight(x, y) - 0.45f};
}

float GroundHeight(float x, float y) {
    const Pool pool = ThePool();
    const float d = PoolDistance(x, y);
    const float rim = pool.water + 0.45f;
    // Level around the pool, then a bowl below its water.
    const float level = Mix(CanyonHeight(x, y), rim, 1 - SmoothStep(1.0f, 1.7f, d));
    return level - 1.9f * (1 - SmoothStep(0.3f, 1.05f, d));
}

GroundPaint PaintAt(float x, float y, const std::array<float, 5>& heights, float step) {
    const float h = heights[0];
    const float slope = std::hypot(heights[1] - heights[2], heights[3] - heights[4]) / (2 * step);
    const float patches = Fractal(x / 6.0f, y / 6.0f, 201);
    const float broad = Fractal(x / 16.0f, y / 16.0f, 203);
    // Rock where the ground is steep, its edge broken by the patches.
    const float rock = SmoothStep(0.3f, 0.7f, slope + 0.35f * (patches - 0.5f));
    // Sand in the river bed, along the trail and on the pool's beach; damp at the water.
    const float river = 1 - SmoothStep(4.0f, 7.5f,
                                       std::abs(x - RiverCentre(y)) +
                                           5.0f * (Fractal(x / 9.0f, y / 9.0f, 202) - 0.5f));
    const float trail = 1 - SmoothStep(1.0f, 2.4f, TrailDistance(x, y) + 2.0f * (patches - 0.5f));
    const float pool = PoolDistance(x, y);
    const float beach = 1 - SmoothStep(1.1f, 1.6f, pool);
    // The trail is worn into the rock too.
    const float sand = std::max(std::max(river, beach) * (1 - rock * 0.8f), trail * 0.9f);

    const Colour grass = Mix(Colour{0.46f, 0.47f, 0.21f}, Colour{0.19f, 0.34f, 0.11f},
                             SmoothStep(0.3f, 0.7f, broad));
    const float strata = 0.5f + 0.5f * std::sin(h * 1.4f + 3.0f * patches);
    const Colour stone = Mix(Colour{0.47f, 0.42f, 0.36f}, Colour{0.6f, 0.55f, 0.48f}, strata);
    const Colour dry = Mix(Colour{0.74f, 0.64f, 0.45f}, Colour{0.66f, 0.56f, 0.4f}, patches);
    const Colour sandColour =
        Mix(dry, Colour{0.45f, 0.39f, 0.29f}, 1 - SmoothStep(0.8f, 1.1f, pool));
    Colour colour = Mix(grass, stone, rock);
    colour = Mix(colour, sandColour, sand);
    // A little grain of the painter's brush, so that the base map alone is not flat.
    const float grain = 0.92f + 0.16f * Fractal(x / 1.5f, y / 1.5f, 204);
    return {colour.r * grain, colour.g * grain, colour.b * grain, (1 - rock) * (1 - 0.6f * sand)};
}

Image GroundBaseMap(int size, float span) {
    // Heights at the texel centres, with a ring around them: slopes are measured over a few
    // texels, as a painter sees them, not over the rough walls' every bump.
    constexpr int kReach = 4;
    const float step = span / static_cast<float>(size);
    const int side = size + 2 * kReach;
    std::vector<float> heights(static_cast<size_t>(side) * static_cast<size_t>(side));
    const auto at = [step](int i) { return (static_cast<float>(i - kReach) + 0.5f) * step; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            heights[static_cast<size_t>(j * side + i)] =
                GroundHeight(kGroundX0 + at(i), kGroundY0 + at(j));
    std::array<std::vector<float>, 4> channels; // red, green, blue, grass
    for (int j = kReach; j < size + kReach; ++j)
        for (int i = kReach; i < size + kReach; ++i) {
            const auto h = [&](int di, int dj) {
                return heights[static_cast<size_t>((j + dj) * side + i + di)];
            };
            const GroundPaint paint = PaintAt(
                kGroundX0 + at(i), kGroundY0 + at(j),
                {h(0, 0), h(kReach, 0), h(-kReach, 0), h(0, kReach), h(0, -kReach)}, step * kReach);
            for (size_t c = 0; c < 4; ++c)
                channels[c].push_back((&paint.r)[c]);
        }
    // Slopes change fast over the crests of the rough walls: the brush softens every edge (the
    // choice of detail most), as a painter's does.
    for (size_t c = 0; c < 4; ++c)
        BoxBlur(channels[c], size, c == 3 ? 3 : 1);
    const auto byte = [](float v) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    Image image;
    image.size = size;
    for (size_t k = 0; k < channels[0].size(); ++k)
        image.argb.push_back(byte(channels[3][k]) << 24 | byte(channels[0][k]) << 16 |
                             byte(channels[1][k]) << 8 | byte(channels[2][k]));
    return image;
}

CTerrainMesh::CTerrainMesh() {
    heights_.resize(static_cast<size_t>(kGroundColumns + 1) * (kGroundRows + 1));
    for (int row = 0; row <= kGroundRows; ++row)
        for (int column = 0; column <= kGroundColumns; ++column)
            heights_[static_cast<size_t>(row) * (kGroundColumns + 1) +
                     static_cast<size_t>(column)] =
                GroundHeight(kGroundX0 + static_cast<float>(column),
                             kGroundY0 + static_cast<float>(row));
    sizes_.assign(static_cast<size_t>(kGroundColumns) * kGroundRows, kLargestCell);
    for (int row = 0; row < kGroundRows; row += kLargestCell)
        for (int column = 0; column < kGroundColumns; column += kLargestCell)
            Split(column, row, kLargestCell);
    while (Balance()) {
    }
}

int CTerrainMesh::SizeAt(int column, int row) const {
    return sizes_[static_cast<size_t>(row) * kGroundColumns + static_cast<size_t>(column)];
}

// The most the ground at the whole units inside a cell lies off the flat between its corners.
float CTerrainMesh::Straying(int column, int row, int size) const {
    const float a = HeightOf({column, row}), b = HeightOf({column + size, row});
    const float c = HeightOf({column, row + size}), d = HeightOf({column + size, row + size});
    float most = 0;
    for (int j = 0; j <= size; ++j)
        for (int i = 0; i <= size; ++i) {
            const float s = static_cast<float>(i) / static_cast<float>(size);
            const float t = static_cast<float>(j) / static_cast<float>(size);
            const float flat = Mix(Mix(a, b, s), Mix(c, d, s), t);
            most = std::max(most, std::abs(HeightOf({column + i, row + j}) - flat));
        }
    return most;
}

void CTerrainMesh::Split(int column, int row, int size) {
    if (size > 1 && Straying(column, row, size) > kStraying) {
        const int half = size / 2;
        for (int j : {0, half})
            for (int i : {0, half})
                Split(column + i, row + j, half);
        return;
    }
    for (int j = row; j < row + size; ++j)
        for (int i = column; i < column + size; ++i)
            sizes_[static_cast<size_t>(j) * kGroundColumns + static_cast<size_t>(i)] =
                static_cast<uint8_t>(size);
}

// Cuts every cell that has a neighbour under half its size; true when one was cut.
bool CTerrainMesh::Balance() {
    bool cut = false;
    for (int row = 0; row < kGroundRows; ++row)
        for (int column = 0; column < kGroundColumns; ++column) {
            const int size = SizeAt(column, row);
            if (size == 1 || column % size != 0 || row % size != 0)
                continue;
            bool finer = false;
            for (int k = 0; k < size && !finer; ++k) {
                const int around[4][2] = {{column - 1, row + k},
                                          {column + size, row + k},
                                          {column + k, row - 1},
                                          {column + k, row + size}};
                for (const auto& [i, j] : around)
                    finer = finer || (i >= 0 && j >= 0 && i < kGroundColumns && j < kGroundRows &&
                                      SizeAt(i, j) < size / 2);
            }
            if (!finer)
                continue;
            for (int j = row; j < row + size; ++j)
                for (int i = column; i < column + size; ++i)
                    sizes_[static_cast<size_t>(j) * kGroundColumns + static_cast<size_t>(i)] =
                        static_cast<uint8_t>(size / 2);
            cut = true;
        }
    return cut;
}

// A cell with no finer neighbour is two triangles, cut along the diagonal nearer the ground at
// its centre; one beside finer cells fans from its centre through its corners and theirs.
int CTerrainMesh::CellTriangles(int column, int row, GroundTriangle* out) const {
    const int size = SizeAt(column, row);
    const int half = size / 2;
    const auto finerBeside = [&](int i, int j) {
        return size > 1 && i >= 0 && j >= 0 && i < kGroundColumns && j < kGroundRows &&
               SizeAt(i, j) < size;
    };
    const bool finer[4] = {finerBeside(column, row - 1), finerBeside(column + size, row),
                           finerBeside(column, row + size), finerBeside(column - 1, row)};
    const GroundPoint a{column, row}, b{column + size, row};
    const GroundPoint c{column + size, row + size}, d{column, row + size};
    if (!finer[0] && !finer[1] && !finer[2] && !finer[3]) {
        const float centre = size > 1 ? HeightOf({column + half, row + half})
                                      : GroundHeight(kGroundX0 + static_cast<float>(column) + 0.5f,
                                                     kGroundY0 + static_cast<float>(row) + 0.5f);
        const float acMiddle = (HeightOf(a) + HeightOf(c)) / 2;
        const float bdMiddle = (HeightOf(b) + HeightOf(d)) / 2;
        if (std::abs(acMiddle - centre) <= std::abs(bdMiddle - centre)) {
            out[0] = {a, b, c};
            out[1] = {a, c, d};
        } else {
            out[0] = {a, b, d};
            out[1] = {b, c, d};
        }
        return 2;
    }
    const GroundPoint middles[4] = {{column + half, row},
                                    {column + size, row + half},
                                    {column + half, row + size},
                                    {column, row + half}};
    const GroundPoint corners[4] = {a, b, c, d};
    GroundPoint rim[8];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        rim[count++] = corners[k];
        if (finer[k])
            rim[count++] = middles[k];
    }
    const GroundPoint middle{column + half, row + half};
    for (int k = 0; k < count; ++k)
        out[k] = {middle, rim[k], rim[(k + 1) % count]};
    return count;
}

std::vector<GroundTriangle> CTerrainMesh::Triangles(int column0, int row0, int column1,
                                                    int row1) const {
    std::vector<GroundTriangle> triangles;
    for (int row = row0; row < row1; ++row)
        for (int column = column0; column < column1; ++column) {
            const int size = SizeAt(column, row);
            GroundTriangle cell[8];
            if (column % size == 0 && row % size == 0)
                triangles.insert(triangles.end(), cell, cell + CellTriangles(column, row, cell));
        }
    return triangles;
}

float CTerrainMesh::HeightAt(float x, float y, Vec* normal) const {
    const float gx = std::clamp(x - kGroundX0, 0.0f, static_cast<float>(kGroundColumns));
    const float gy = std::clamp(y - kGroundY0, 0.0f, static_cast<float>(kGroundRows));
    const int column = std::min(static_cast<int>(gx), kGroundColumns - 1);
    const int row = std::min(static_cast<int>(gy), kGroundRows - 1);
    const int size = SizeAt(column, row);
    GroundTriangle cell[8];
    const int count = CellTriangles(column - column % size, row - row % size, cell);
    // The triangle whose barycentric weights are all (nearly) positive; the best one otherwise.
    float best = -1e9f, height = 0;
    for (int k = 0; k < count; ++k) {
        const GroundTriangle& t = cell[k];
        const float ax = static_cast<float>(t[0].column), ay = static_cast<float>(t[0].row);
        const float bx = static_cast<float>(t[1].column) - ax,
                    by = static_cast<float>(t[1].row) - ay;
        const float cx = static_cast<float>(t[2].column) - ax,
                    cy = static_cast<float>(t[2].row) - ay;
        const float px = gx - ax, py = gy - ay;
        const float area = bx * cy - by * cx;
        const float u = (px * cy - py * cx) / area, v = (bx * py - by * px) / area;
        const float worst = std::min({u, v, 1 - u - v});
        if (worst > best) {
            best = worst;
            const float ab = HeightOf(t[1]) - HeightOf(t[0]), ac = HeightOf(t[2]) - HeightOf(t[0]);
            height = HeightOf(t[0]) + u * ab + v * ac;
            if (normal != nullptr)
                *normal = Unit(Cross({bx, by, ab}, {cx, cy, ac}));
        }
    }
    return height;
}

} // namespace vexlan::demo
