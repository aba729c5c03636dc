#pragma once

// Model parts made of triangles and the shapes models are built from: boxes, tubes, discs.

#include <array>
#include <cstdint>
#include <vector>

#include "demo/Vec.h"
#include "mapwriter/Content.h"

namespace vexlan::demo {

// A rectangle of a texture: where a shape's texture coordinates run (within 0..1, which Xbox
// models can store).
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    float U(float s) const { return u0 + (u1 - u0) * s; }
    float V(float t) const { return v0 + (v1 - v0) * t; }
};

// Where a shape goes: its own x, y and z axes in the model, and its origin.
struct Frame {
    Vec origin;
    Vec x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Vec Point(Vec p) const { return origin + x * p.x + y * p.y + z * p.z; }
    Vec Direction(Vec d) const { return Unit(x * d.x + y * d.y + z * d.z); }
};
// A frame turned by `angle` radians about z, at `origin`.
Frame TurnedAboutZ(Vec origin, float angle);

// One model part: triangles over shared vertices, joined into one strip as the game stores them
// (degenerate triangles between, each real one keeping its winding).
class CPartBuilder {
public:
    explicit CPartBuilder(int16_t shader) : shader_(shader) {}
    uint16_t Vertex(Vec p, Vec normal, float u, float v);
    void Triangle(uint16_t a, uint16_t b, uint16_t c) { triangles_.push_back({a, b, c}); }
    // Corners in order around the quad.
    void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d);
    size_t TriangleCount() const { return triangles_.size(); }
    mapwriter::ModelPartDesc Part() const;
    const std::vector<mapwriter::VertexDesc>& Vertices() const { return vertices_; }
    const std::vector<std::array<uint16_t, 3>>& Triangles() const { return triangles_; }

private:
    int16_t shader_;
    std::vector<mapwriter::VertexDesc> vertices_;
    std::vector<std::array<uint16_t, 3>> triangles_;
};

// A box from `low` to `high` in the frame, each face with the whole of `uv`.
void AddBox(CPartBuilder& part, const Frame& frame, Vec low, Vec high, const UvRect& uv);
// A tube along the frame's z from 0 to `length`, its radius going from `r0` to `r1`, with
// `sides` sides; u runs around it, v along it. Caps close the ends whose radius is not zero.
struct TubeShape {
    float length = 1, r0 = 1, r1 = 1;
    int sides = 8;
    int rings = 1; // segments along it
    bool caps = true;
};
void AddTube(CPartBuilder& part, const Frame& frame, const TubeShape& shape, const UvRect& side,
             const UvRect& cap);

// The model made of these parts, in one geometry, with these shaders.
mapwriter::ModelDesc ModelOf(const std::vector<mapwriter::TagId>& shaders,
                             const std::vector<const CPartBuilder*>& parts);

} // namespace vexlan::demo
