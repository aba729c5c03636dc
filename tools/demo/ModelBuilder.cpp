#include "demo/ModelBuilder.h"

#include <cmath>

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

void CPartBuilder::Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

// A strip's triangle k is (k, k+1, k+2) when k is even and (k+1, k, k+2) when it is odd. Each
// triangle after the first is joined by repeating the strip's last index and its own first, and
// starts on the parity that keeps its winding.
mapwriter::ModelPartDesc CPartBuilder::Part() const {
    mapwriter::ModelPartDesc part;
    part.shaderIndex = shader_;
    part.vertices = vertices_;
    for (const auto& [a, b, c] : triangles_) {
        if (part.strip.empty()) {
            part.strip = {a, b, c};
            continue;
        }
        const uint16_t last = part.strip.back();
        // The real triangle starts two places after the repeated last index.
        const bool even = (part.strip.size() + 2) % 2 == 0;
        const uint16_t first = even ? a : b, second = even ? b : a;
        part.strip.insert(part.strip.end(), {last, first, first, second, c});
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
