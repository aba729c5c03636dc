/*
 * Turns BSP submeshes and model strips into MeshPrimitives of scaled positions, normals and
 * texture coordinates, and counts in GeometryGaps what it has to drop. SubmeshPrimitive first
 * filters triangles through WritableTriangles with a CVertexSink. It then either keeps shared
 * vertices with their stored PC normals, or writes three fresh vertices per triangle with a face
 * normal. Lightmap coordinates are appended beside each vertex, and CarryLightmap runs last,
 * sampling through SampleBilinear. ModelPrimitives merges every in-range part into one primitive
 * per shader through a map keyed by shader id, then drops the empty ones.
 */
#include "export/LevelGeometry.h"

#include <cmath>
#include <map>

#include "common/Bytes.h"
#include "common/Format.h"
#include "common/Vector3.h"
#include "export/LightmapDetail.h"

namespace vexlan {

namespace {

constexpr size_t kPcNormalOffset = 0x0C;
// A stored normal counts as unit when its length is within this of 1: 0.995 passes, 0.98 does not.
constexpr double kUnitTolerance = 0.01;
// Marks a submesh vertex that has not yet been written to the primitive; the numbering vector
// starts filled with it.
constexpr uint32_t kUnnumbered = 0xFFFFFFFF;

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Unit length in double precision, so that the stored floats are as close to 1 as floats get.
Vector3 Unit(Vector3 v) {
    const double length =
        std::sqrt(static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y +
                  static_cast<double>(v.z) * v.z);
    // A triangle without area points nowhere of its own; up is as good a normal as any.
    if (!(length > 0) || !std::isfinite(length))
        return {0, 0, 1};
    // Each float component is divided in double; for example (3, 0, 4) has length 5 and gives
    // (0.6, 0, 0.8).
    return {static_cast<float>(v.x / length), static_cast<float>(v.y / length),
            static_cast<float>(v.z / length)};
}

Vector3 FaceNormal(Vector3 a, Vector3 b, Vector3 c) {
    // A triangle with no area gets (0, 0, 1) through Unit; swapping b and c turns the normal
    // round.
    return Unit(Cross(b - a, c - a));
}

// Appends vertices to a primitive and hands back their numbers.
class CVertexSink {
public:
    // Keeps a reference to `out`, so it must not outlive it; `scale_` applies to positions only.
    CVertexSink(MeshPrimitive& out, float scale) : out_(out), scale_(scale) {}
    uint32_t Add(Vector3 position, Vector3 normal, float u, float v) {
        const Vector3 p = position * scale_;
        out_.positions.insert(out_.positions.end(), {p.x, p.y, p.z});
        out_.normals.insert(out_.normals.end(), {normal.x, normal.y, normal.z});
        out_.texCoords.insert(out_.texCoords.end(), {u, v});
        // The number of the vertex just appended, read from the primitive's vertex count after all
        // three lists have grown.
        return static_cast<uint32_t>(out_.VertexCount() - 1);
    }
    // Whether a vertex can be written: its scaled position and its coordinates are numbers.
    bool Usable(Vector3 position, float u, float v) const {
        // The position is checked after scaling, because a finite float can overflow to infinity
        // once scaled, for example 1e38 times 10.
        return Finite(position * scale_) && std::isfinite(u) && std::isfinite(v);
    }

private:
    MeshPrimitive& out_;
    float scale_;
};

Vector3 StoredNormal(const Submesh& submesh, size_t vertex) {
    // The normal is three floats starting 0x0C bytes into each `stride`-byte vertex record.
    // `vertex` must lie inside vertexBytes; callers pass only corners of triangles that passed
    // TriangleInRange.
    const uint8_t* at = submesh.vertexBytes.data() + vertex * submesh.stride + kPcNormalOffset;
    return {LoadAt<float>(at, 0), LoadAt<float>(at, 4), LoadAt<float>(at, 8)};
}

bool NormalUsable(Vector3 n) {
    return Finite(n) && std::abs(static_cast<double>(Length(n)) - 1.0) < kUnitTolerance;
}

// The triangles drawing follows whose corners can be written, as index triples.
std::vector<uint32_t> WritableTriangles(const Submesh& submesh, const CVertexSink& sink,
                                        GeometryGaps& gaps) {
    std::vector<uint32_t> triangles;
    for (size_t t = 0; t < submesh.TriangleCount(); ++t) {
        // A triangle whose indices reach past the vertices is rejected before any corner is read;
        // the loop condition stops at the first unusable corner.
        bool usable = submesh.TriangleInRange(t);
        for (size_t corner = 0; usable && corner < 3; ++corner) {
            const size_t v = submesh.indices[3 * t + corner];
            usable = sink.Usable(submesh.Position(v), submesh.U(v), submesh.V(v));
        }
        if (!usable) {
            // A dropped triangle counts once, however many of its corners fail.
            ++gaps.triangles;
            continue;
        }
        for (size_t corner = 0; corner < 3; ++corner)
            triangles.push_back(submesh.indices[3 * t + corner]);
    }
    return triangles;
}

bool StoredNormalsUsable(const Submesh& submesh, MapLayout layout,
                         const std::vector<uint32_t>& triangles) {
    if (layout != MapLayout::Pc)
        return false; // Xbox vertices pack their normal in a way we do not read
    // One bad normal among the used vertices sends the whole submesh to face normals, so a
    // primitive never mixes the two kinds; vertices that no kept triangle uses are not checked.
    for (uint32_t v : triangles) {
        if (!NormalUsable(StoredNormal(submesh, v)))
            return false;
    }
    return true;
}

} // namespace

std::array<float, 3> SampleBilinear(const DecodedBitmap& bitmap, float u, float v) {
    // An empty bitmap or non-finite coordinates sample as white, which leaves a colour it
    // multiplies unchanged.
    if (bitmap.width <= 0 || bitmap.height <= 0 || bitmap.pixels.empty() || !std::isfinite(u) ||
        !std::isfinite(v))
        return {1, 1, 1};
    // Maps any index, negative ones included, into 0..size-1; wrap(-1, 64) gives 63.
    const auto wrap = [](long i, int size) {
        const long m = i % size;
        return static_cast<size_t>(m < 0 ? m + size : m);
    };
    // Only the fraction of u is used, shifted half a texel so that texel centres fall on whole
    // numbers. With width 4 and u = 0.5, x is 1.5, so x0 = 1 and fx = 0.5, and texels 1 and 2 are
    // mixed equally.
    const double x = (u - std::floor(u)) * bitmap.width - 0.5;
    const double y = (v - std::floor(v)) * bitmap.height - 0.5;
    const long x0 = static_cast<long>(std::floor(x)), y0 = static_cast<long>(std::floor(y));
    const double fx = x - static_cast<double>(x0), fy = y - static_cast<double>(y0);
    std::array<float, 3> colour{};
    for (int corner = 0; corner < 4; ++corner) {
        // Bit 0 of `corner` picks column x0 or x0+1 and bit 1 picks row y0 or y0+1; the four
        // weights sum to 1.
        const long cx = x0 + (corner & 1), cy = y0 + (corner >> 1);
        const double weight = ((corner & 1) ? fx : 1 - fx) * ((corner >> 1) ? fy : 1 - fy);
        const uint32_t word =
            bitmap.pixels[wrap(cy, bitmap.height) * static_cast<size_t>(bitmap.width) +
                          wrap(cx, bitmap.width)];
        // Pixels are 32-bit words in rows; channel c takes the byte at shift 16, 8 or 0, and the
        // top byte is ignored.
        for (int c = 0; c < 3; ++c)
            colour[static_cast<size_t>(c)] += static_cast<float>(
                weight * static_cast<double>((word >> (16 - 8 * c)) & 0xFF) / 255.0);
    }
    return colour;
}

MeshPrimitive SubmeshPrimitive(const Submesh& submesh, MapLayout layout, float scale,
                               GeometryGaps& gaps, const DecodedBitmap* lightmap) {
    MeshPrimitive out;
    out.shader = submesh.ShaderId();
    out.texture = submesh.textureIndex;
    CVertexSink sink(out, scale);
    // A vertex's lightmap coordinates go with it, whichever way the vertices are written.
    const auto add = [&](uint32_t v, Vector3 normal) {
        if (lightmap != nullptr)
            out.lightmapCoords.insert(out.lightmapCoords.end(),
                                      {submesh.LightmapU(v), submesh.LightmapV(v)});
        return sink.Add(submesh.Position(v), normal, submesh.U(v), submesh.V(v));
    };
    const std::vector<uint32_t> triangles = WritableTriangles(submesh, sink, gaps);
    if (StoredNormalsUsable(submesh, layout, triangles)) {
        // Vertices stay shared between triangles, as in the map; unused ones are left out.
        std::vector<uint32_t> number(submesh.VertexCount(), kUnnumbered);
        for (uint32_t v : triangles) {
            if (number[v] == kUnnumbered) {
                number[v] = add(v, Unit(StoredNormal(submesh, v)));
                out.sources.push_back(v);
            }
            out.indices.push_back(number[v]);
        }
    } else {
        // Each triangle gets three vertices of its own so that its face normal is not shared;
        // `sources` repeats a submesh vertex once per use.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const Vector3 normal =
                FaceNormal(submesh.Position(triangles[t]), submesh.Position(triangles[t + 1]),
                           submesh.Position(triangles[t + 2]));
            for (size_t corner = 0; corner < 3; ++corner) {
                out.indices.push_back(add(triangles[t + corner], normal));
                out.sources.push_back(triangles[t + corner]);
            }
        }
    }
    // Runs once every vertex is written, because it colours all of them and may replace the index
    // list with split triangles.
    if (lightmap != nullptr)
        CarryLightmap(out, *lightmap);
    return out;
}

std::string MaterialName(const CTagRelations& tags, TagId shader) {
    // Shader id 0 stands for no shader, as ModelPrimitives gives it to parts whose texture cannot
    // be found.
    if (shader == 0)
        return "no shader";
    std::string name = tags.TagNameOf(shader);
    // An id with no tag name is shown as eight hex digits, for example 0x1234 as "shader
    // 00001234".
    return name.empty() ? Format("shader %08X", shader) : name;
}

namespace {

Vector3 PositionOf(const ModelVertex& v) {
    return {v.x, v.y, v.z};
}

// The strip's triangles as GL draws them: every other one turned round so that all face the same
// way, and the joints between strips (two equal corners) left out, as they draw nothing.
void AddStrip(const CModel& model, const ModelPart& part, CVertexSink& sink, MeshPrimitive& out,
              GeometryGaps& gaps) {
    const CMapArray<uint16_t>& strip = part.strip;
    // Every window of three consecutive entries is a candidate triangle; a strip of fewer than
    // three entries gives none.
    for (size_t k = 0; k + 2 < strip.size(); ++k) {
        uint16_t corners[3] = {strip[k], strip[k + 1], strip[k + 2]};
        // Odd windows swap their first two corners, so the strip 0,1,2,3 gives (0,1,2) and
        // (2,1,3).
        if (k % 2 == 1)
            std::swap(corners[0], corners[1]);
        // Joint triangles are skipped without counting as gaps.
        if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2])
            continue;
        ModelVertex corner[3];
        const ModelVertex* v[3] = {&corner[0], &corner[1], &corner[2]};
        bool usable = true;
        for (int i = 0; i < 3; ++i) {
            // The caller has checked StripInRange, so every strip entry names a vertex of the
            // part.
            corner[i] = part.Vertex(corners[i]);
            // The check scales u and v by the model's factors, exactly as they are later written,
            // so it judges the stored values.
            usable = usable && sink.Usable(PositionOf(*v[i]), v[i]->u * model.UScale(),
                                           v[i]->v * model.VScale());
        }
        if (!usable) {
            ++gaps.triangles;
            continue;
        }
        const Vector3 normal = FaceNormal(PositionOf(*v[0]), PositionOf(*v[1]), PositionOf(*v[2]));
        // Strip triangles share no vertices, since each carries its own face normal.
        for (const ModelVertex* corner : v)
            out.indices.push_back(sink.Add(PositionOf(*corner), normal, corner->u * model.UScale(),
                                           corner->v * model.VScale()));
    }
}

} // namespace

std::vector<MeshPrimitive> ModelPrimitives(const CModel& model, float scale, GeometryGaps& gaps) {
    // Keyed by shader, so parts from every geometry with the same shader merge, and the result
    // comes out in ascending shader id order.
    std::map<TagId, MeshPrimitive> byShader;
    for (const std::vector<ModelPart>& geometry : model.Geometries()) {
        for (const ModelPart& part : geometry) {
            // A strip that reaches past its vertices is broken data; drawing leaves it out whole.
            if (!part.StripInRange()) {
                ++gaps.strips;
                continue;
            }
            uint32_t texture = kNoTexture;
            TagId shader = 0;
            if (model.PartTexture(part, texture))
                shader = model.Shaders()[static_cast<size_t>(part.shaderIndex)];
            else
                texture = kNoTexture;
            // The first use of a shader creates its primitive; each part then rewrites `shader`
            // and `texture`, so the last part of a shader sets its texture.
            MeshPrimitive& out = byShader[shader];
            out.shader = shader;
            out.texture = texture;
            // A new sink for each part appends to the shared primitive, so the vertex numbers
            // carry on from earlier parts.
            CVertexSink sink(out, scale);
            AddStrip(model, part, sink, out, gaps);
        }
    }
    std::vector<MeshPrimitive> primitives;
    for (auto& [shader, primitive] : byShader) {
        // A primitive whose every triangle was dropped is left out.
        if (!primitive.indices.empty())
            primitives.push_back(std::move(primitive));
    }
    return primitives;
}

} // namespace vexlan
