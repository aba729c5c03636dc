#include "bsp/Submesh.h"

#include <unordered_set>

namespace vexlan {

// The triangles are taken out of the map once, each index read once and checked as it is kept:
// another program may rewrite the map under its view, and GL must never follow an index that
// was checked before such a change.
void Submesh::BuildDrawable() const {
    drawableBuilt_ = true;
    const size_t count = VertexCount();
    drawable_.reserve(indices.size());
    for (size_t t = 0; t < TriangleCount(); ++t) {
        const uint16_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        if (a < count && b < count && c < count)
            drawable_.insert(drawable_.end(), {a, b, c});
    }
}

std::span<const uint16_t> Submesh::DrawableTriangles() const {
    if (!vertexBytes.Live())
        return {};
    if (!drawableBuilt_)
        BuildDrawable();
    return drawable_;
}

std::span<const uint16_t> Submesh::DrawableEdges() const {
    const std::span<const uint16_t> triangles = DrawableTriangles();
    if (triangles.empty())
        return {};
    if (edges_.empty()) {
        // An edge shared by two triangles covers the same pixels twice; it is drawn once.
        std::unordered_set<uint32_t> seen;
        seen.reserve(triangles.size() * 2);
        edges_.reserve(triangles.size() * 2);
        auto add = [&](uint16_t a, uint16_t b) {
            const uint32_t key = a < b ? uint32_t{a} << 16 | b : uint32_t{b} << 16 | a;
            if (seen.insert(key).second)
                edges_.insert(edges_.end(), {a, b});
        };
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            add(triangles[t], triangles[t + 1]);
            add(triangles[t + 1], triangles[t + 2]);
            add(triangles[t + 2], triangles[t]);
        }
    }
    return edges_;
}

std::span<const uint16_t> Submesh::DrawablePoints() const {
    const std::span<const uint16_t> triangles = DrawableTriangles();
    if (triangles.empty())
        return {};
    if (points_.empty()) {
        std::vector<bool> used(VertexCount(), false);
        for (uint16_t index : triangles) {
            if (!used[index]) {
                used[index] = true;
                points_.push_back(index);
            }
        }
    }
    return points_;
}

} // namespace vexlan
