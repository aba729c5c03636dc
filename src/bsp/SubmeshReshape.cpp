/*
 * Writes moved vertex positions into copies of submesh vertex records, and recomputes the normal,
 * binormal and tangent wherever a moved vertex now sits, for PC records that hold them.
 * ReshapedSubmeshes makes three passes over all submeshes. It applies the moves and records the
 * position bits of each moved vertex, then sums the area-weighted face normals of every drawable
 * triangle touching such a position. Finally it rewrites the frame of every vertex sitting there,
 * in any submesh. PositionMoved supplies the tolerance that ObjMatch uses to decide which vertices
 * moved.
 */
#include "bsp/SubmeshReshape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "common/Bytes.h"

namespace vexlan {

namespace {

// Byte offsets inside one vertex record, each of three floats; the position is at offset 0.
constexpr size_t kNormalAt = 0x0C;
constexpr size_t kBinormalAt = 0x18;
constexpr size_t kTangentAt = 0x24;

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
double DotOf(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec CrossOf(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Finite(Vec v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Unit length, or nothing usable (zero) when it has none.
Vec Unit(Vec v) {
    const double length = std::sqrt(DotOf(v, v));
    // The negated test also catches NaN, since every comparison with NaN is false.
    if (!(length > 1e-30) || !std::isfinite(length))
        return {};
    return v * (1.0 / length);
}

Vec Load(const uint8_t* record, size_t at) {
    return {LoadAt<float>(record, at), LoadAt<float>(record, at + 4),
            LoadAt<float>(record, at + 8)};
}
void Store(uint8_t* record, size_t at, Vec v) {
    StoreAt<float>(record, at, static_cast<float>(v.x));
    StoreAt<float>(record, at + 4, static_cast<float>(v.y));
    StoreAt<float>(record, at + 8, static_cast<float>(v.z));
}

// +1 when the triangles' corners turn so that their cross product points the way the stored
// normals do, -1 when the other way; measured on the vertices as they were.
double StoredWinding(const Submesh& submesh, const uint8_t* records) {
    // Only drawable triangles are read; their corners are all below VertexCount, so the record
    // reads stay inside the buffer.
    const std::span<const uint16_t> triangles = submesh.DrawableTriangles();
    double agreement = 0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const uint8_t* a = records + size_t{triangles[t]} * submesh.stride;
        const uint8_t* b = records + size_t{triangles[t + 1]} * submesh.stride;
        const uint8_t* c = records + size_t{triangles[t + 2]} * submesh.stride;
        const Vec face = CrossOf(Load(b, 0) - Load(a, 0), Load(c, 0) - Load(a, 0));
        const Vec stored = Load(a, kNormalAt) + Load(b, kNormalAt) + Load(c, kNormalAt);
        // Both vectors are unit length, so each triangle adds its cosine whatever its size, and a
        // degenerate one adds 0.
        const double along = DotOf(Unit(face), Unit(stored));
        if (std::isfinite(along))
            agreement += along;
    }
    // A zero total, as with no triangles, gives +1.
    return agreement < 0 ? -1.0 : 1.0;
}

// The normal, binormal and tangent of a moved vertex from the triangles around it.
void Renormal(uint8_t* record, Vec sum, double winding) {
    // The caller passes sums already turned by the winding, together with 1.0 here.
    const Vec normal = Unit(sum * winding);
    if (!Finite(normal) || DotOf(normal, normal) == 0)
        return; // no triangle with an area around it: the stored normal is as good as any
    const Vec oldNormal = Load(record, kNormalAt);
    Store(record, kNormalAt, normal);
    const Vec tangent = Load(record, kTangentAt);
    const Vec binormal = Load(record, kBinormalAt);
    // When either vector is not finite, the new normal is still stored but the tangent and
    // binormal are left as read.
    if (!Finite(tangent) || !Finite(binormal))
        return;
    // The part of the tangent along the new normal is removed (Gram–Schmidt), so the tangent stays
    // at right angles to it.
    const Vec squareTangent = Unit(tangent - normal * DotOf(normal, tangent));
    if (DotOf(squareTangent, squareTangent) == 0)
        return; // the tangent lay along the new normal: nothing square to keep of it
    // Which way the binormal pointed from the old normal and tangent, it points from the new.
    const double hand = DotOf(binormal, CrossOf(oldNormal, tangent)) < 0 ? -1.0 : 1.0;
    Store(record, kTangentAt, squareTangent);
    Store(record, kBinormalAt, CrossOf(normal, squareTangent) * hand);
}

bool CoordinateMoved(float stored, float read) {
    // A read value that is not a number always counts as moved.
    if (!std::isfinite(read))
        return true;
    // The tolerance grows with magnitude: at 1000 it is 1e-6 + 4e-4, so 1000.0003 does not count
    // as moved while 1000.001 does.
    const double scale = std::max(std::abs(double{stored}), std::abs(double{read}));
    return std::abs(double{read} - double{stored}) > 1e-6 + 4e-7 * scale;
}

} // namespace

bool PositionMoved(Vector3 stored, Vector3 read) {
    return CoordinateMoved(stored.x, read.x) || CoordinateMoved(stored.y, read.y) ||
           CoordinateMoved(stored.z, read.z);
}

std::vector<uint8_t> ReshapedVertices(const Submesh& submesh, MapLayout layout,
                                      const std::vector<VertexMove>& moves) {
    // Runs one submesh and its moves through the general path and returns its single record
    // buffer.
    return ReshapedSubmeshes({&submesh}, layout, {moves})[0];
}

namespace {

using Place = std::array<uint32_t, 3>; // a position's bits: vertices there coincide

// Compares bits rather than values: 0.0 and -0.0 are different places, and only bit-identical
// positions share one.
Place PlaceOf(const uint8_t* record) {
    Place place;
    std::memcpy(place.data(), record, sizeof place);
    return place;
}

bool NormalsStored(const Submesh& submesh, MapLayout layout) {
    // The PC stride of 56 passes; 48 bytes is the least stride that holds the tangent at 0x24.
    return layout == MapLayout::Pc && submesh.stride >= kTangentAt + 12;
}

} // namespace

std::vector<std::vector<uint8_t>>
ReshapedSubmeshes(const std::vector<const Submesh*>& submeshes, MapLayout layout,
                  const std::vector<std::vector<VertexMove>>& moves) {
    std::vector<std::vector<uint8_t>> records;
    std::set<Place> moved; // the new places of moved vertices
    for (size_t k = 0; k < submeshes.size(); ++k) {
        const Submesh& submesh = *submeshes[k];
        const uint8_t* old = submesh.vertexBytes.data();
        // Works on a copy of the stored records, so the map's own bytes are never written here.
        std::vector<uint8_t>& out = records.emplace_back(old, old + submesh.vertexBytes.size());
        // A submesh past the end of moves gets no moves.
        for (const VertexMove& move : k < moves.size() ? moves[k] : std::vector<VertexMove>{}) {
            // Vertex numbers past the submesh are ignored.
            if (move.vertex >= submesh.VertexCount())
                continue;
            uint8_t* record = out.data() + size_t{move.vertex} * submesh.stride;
            StoreAt<float>(record, 0, move.position.x);
            StoreAt<float>(record, 4, move.position.y);
            StoreAt<float>(record, 8, move.position.z);
            // Only submeshes with stored normals add places, so a move in any other submesh starts
            // no renormalling.
            if (NormalsStored(submesh, layout))
                moved.insert(PlaceOf(record));
        }
    }
    // With no places, the copies come back with only their positions changed.
    if (moved.empty())
        return records;
    // Each place's triangles, from every submesh that stores normals, turned the way its stored
    // normals face and weighted by their area.
    std::map<Place, Vec> sums;
    for (size_t k = 0; k < submeshes.size(); ++k) {
        const Submesh& submesh = *submeshes[k];
        if (!NormalsStored(submesh, layout))
            continue;
        // Measured on the map's bytes rather than the copies, so a move that flips a triangle does
        // not flip the reference.
        const double winding = StoredWinding(submesh, submesh.vertexBytes.data());
        const std::span<const uint16_t> triangles = submesh.DrawableTriangles();
        // DrawableTriangles indices are below a VertexCount taken from the same byte size as
        // records[k], so corner reads stay inside the copy.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const uint8_t* corner[3];
            bool touches = false;
            for (size_t c = 0; c < 3; ++c) {
                corner[c] = records[k].data() + size_t{triangles[t + c]} * submesh.stride;
                // Places are looked up at the new positions, so a triangle counts when any corner
                // now sits on a moved place, whether or not that corner itself moved.
                touches = touches || moved.count(PlaceOf(corner[c])) != 0;
            }
            if (!touches)
                continue;
            // The cross product is left unnormalised; its length is twice the triangle's area, so
            // a triangle of area 3 weighs three times one of area 1.
            const Vec face = CrossOf(Load(corner[1], 0) - Load(corner[0], 0),
                                     Load(corner[2], 0) - Load(corner[0], 0));
            if (!Finite(face))
                continue;
            for (const uint8_t* c : corner) {
                // Only corners on moved places receive the face; the other corners keep their
                // stored frames.
                if (const Place place = PlaceOf(c); moved.count(place) != 0)
                    sums[place] = sums[place] + face * winding;
            }
        }
    }
    for (size_t k = 0; k < submeshes.size(); ++k) {
        const Submesh& submesh = *submeshes[k];
        if (!NormalsStored(submesh, layout))
            continue;
        // Every vertex now at a summed place is renormalled, including unmoved vertices in any
        // submesh that share those position bits.
        for (size_t v = 0; v < submesh.VertexCount(); ++v) {
            uint8_t* record = records[k].data() + v * submesh.stride;
            if (const auto sum = sums.find(PlaceOf(record)); sum != sums.end())
                Renormal(record, sum->second, 1.0);
        }
    }
    return records;
}

} // namespace vexlan
