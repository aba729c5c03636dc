#include "demo/ModelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vexlan::demo {

namespace {
constexpr float kTurn = 6.2831853f;
} // namespace

Frame TurnedAboutZ(Vec origin, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {origin, {c, s, 0}, {-s, c, 0}, {0, 0, 1}};
}

uint16_t CPartBuilder::Vertex(Vec p, Vec normal, float u, float v) {
    const Vec n = Unit(normal);
    vertices_.push_back({p.x, p.y, p.z, u, v, n.x, n.y, n.z});
    return static_cast<uint16_t>(vertices_.size() - 1);
}

// Split along a-c, each half starting where a row of quads continues the strip: (d, a, c) then
// (c, a, b) zigzag along the row.
void CPartBuilder::Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(d, a, c);
    Triangle(c, a, b);
}

// A strip's triangle k is (k, k+1, k+2) when k is even and (k+1, k, k+2) when it is odd. A strip
// goes on with any triangle left that shares its last edge the right way round; when none does,
// the next triangle is joined by repeating the strip's last index and its own first, starting on
// the parity that keeps its winding.
mapwriter::ModelPartDesc CPartBuilder::Part() const {
    mapwriter::ModelPartDesc part;
    part.shaderIndex = shader_;
    part.vertices = vertices_;
    std::multimap<std::pair<uint16_t, uint16_t>, size_t> byEdge; // directed edge -> triangle
    for (size_t t = 0; t < triangles_.size(); ++t)
        for (size_t k = 0; k < 3; ++k)
            byEdge.emplace(std::pair{triangles_[t][k], triangles_[t][(k + 1) % 3]}, t);
    std::vector<bool> used(triangles_.size(), false);
    std::vector<uint16_t>& strip = part.strip;
    for (size_t t = 0; t < triangles_.size(); ++t) {
        if (used[t])
            continue;
        used[t] = true;
        const auto& [a, b, c] = triangles_[t];
        if (strip.empty()) {
            strip = {a, b, c};
        } else {
            const uint16_t last = strip.back();
            // The real triangle starts two places after the repeated last index.
            const bool even = (strip.size() + 2) % 2 == 0;
            const uint16_t first = even ? a : b, second = even ? b : a;
            strip.insert(strip.end(), {last, first, first, second, c});
        }
        for (;;) {
            const size_t k = strip.size() - 2;
            const uint16_t p = strip[k], q = strip[k + 1];
            const auto edge = k % 2 == 0 ? std::pair{p, q} : std::pair{q, p};
            const auto [from, to] = byEdge.equal_range(edge);
            const auto next =
                std::find_if(from, to, [&](const auto& e) { return !used[e.second]; });
            if (next == to)
                break;
            used[next->second] = true;
            const auto& corners = triangles_[next->second];
            strip.push_back(*std::find_if(corners.begin(), corners.end(),
                                          [&](uint16_t v) { return v != p && v != q; }));
        }
    }
    return part;
}

void AddBox(CPartBuilder& part, const Frame& frame, Vec low, Vec high, const UvRect& uv) {
    // Each face: its normal and two edges from its first corner (in the box's own axes).
    const Vec size = high - low;
    const struct {
        Vec normal, corner, s, t;
    } kFaces[] = {
        {{0, 0, -1}, {0, 0, 0}, {0, 1, 0}, {1, 0, 0}},
        {{0, 0, 1}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    const auto at = [&](Vec unit) {
        return frame.Point(
            {low.x + size.x * unit.x, low.y + size.y * unit.y, low.z + size.z * unit.z});
    };
    for (const auto& face : kFaces) {
        const Vec n = frame.Direction(face.normal);
        uint16_t corners[4];
        const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k)
            corners[k] = part.Vertex(at(face.corner + face.s * st[k][0] + face.t * st[k][1]), n,
                                     uv.U(st[k][0]), uv.V(st[k][1]));
        part.Quad(corners[0], corners[1], corners[2], corners[3]);
    }
}

void AddTube(CPartBuilder& part, const Frame& frame, const TubeShape& shape, const UvRect& side,
             const UvRect& cap) {
    const float slope = (shape.r0 - shape.r1) / shape.length; // the normal leans out by this
    std::vector<uint16_t> rows;
    for (int ring = 0; ring <= shape.rings; ++ring) {
        const float t = static_cast<float>(ring) / static_cast<float>(shape.rings);
        const float r = shape.r0 + (shape.r1 - shape.r0) * t;
        for (int k = 0; k <= shape.sides; ++k) {
            const float a = kTurn * static_cast<float>(k) / static_cast<float>(shape.sides);
            const Vec out{std::cos(a), std::sin(a), 0};
            rows.push_back(part.Vertex(
                frame.Point(out * r + Vec{0, 0, shape.length * t}),
                frame.Direction(out + Vec{0, 0, slope}),
                side.U(static_cast<float>(k) / static_cast<float>(shape.sides)), side.V(t)));
        }
    }
    const auto stride = static_cast<size_t>(shape.sides + 1);
    for (size_t ring = 0; ring < static_cast<size_t>(shape.rings); ++ring)
        for (size_t k = 0; k < static_cast<size_t>(shape.sides); ++k)
            part.Quad(rows[ring * stride + k], rows[ring * stride + k + 1],
                      rows[(ring + 1) * stride + k + 1], rows[(ring + 1) * stride + k]);
    if (!shape.caps)
        return;
    for (const bool top : {false, true}) {
        const float r = top ? shape.r1 : shape.r0;
        if (r <= 0)
            continue;
        const Vec normal = frame.Direction({0, 0, top ? 1.0f : -1.0f});
        const float z = top ? shape.length : 0;
        const uint16_t middle =
            part.Vertex(frame.Point({0, 0, z}), normal, cap.U(0.5f), cap.V(0.5f));
        std::vector<uint16_t> rim;
        for (int k = 0; k < shape.sides; ++k) {
            const float a = kTurn * static_cast<float>(k) / static_cast<float>(shape.sides);
            rim.push_back(part.Vertex(frame.Point({r * std::cos(a), r * std::sin(a), z}), normal,
                                      cap.U(0.5f + 0.5f * std::cos(a)),
                                      cap.V(0.5f + 0.5f * std::sin(a))));
        }
        for (size_t k = 0; k < rim.size(); ++k) {
            const uint16_t a = rim[k], b = rim[(k + 1) % rim.size()];
            if (top)
                part.Triangle(middle, a, b);
            else
                part.Triangle(middle, b, a);
        }
    }
}

mapwriter::ModelDesc ModelOf(const std::vector<mapwriter::TagId>& shaders,
                             const std::vector<const CPartBuilder*>& parts) {
    mapwriter::ModelDesc model;
    model.shaders = shaders;
    model.geometries.emplace_back();
    for (const CPartBuilder* part : parts) {
        if (part->TriangleCount() > 0)
            model.geometries[0].push_back(part->Part());
    }
    return model;
}

} // namespace vexlan::demo
