#include "bsp/Submesh.h"

#include <unordered_set>

namespace vexlan {

const std::vector<uint16_t>& Submesh::DrawableTriangles() const {
    if (!drawableBuilt_) {
        drawableBuilt_ = true;
        allDrawable_ = true;
        for (size_t t = 0; t < TriangleCount() && allDrawable_; ++t)
            allDrawable_ = TriangleInRange(t);
        if (!allDrawable_) {
            for (size_t t = 0; t < TriangleCount(); ++t) {
                if (TriangleInRange(t))
                    drawable_.insert(drawable_.end(), indices.begin() + static_cast<long>(3 * t),
                                     indices.begin() + static_cast<long>(3 * t + 3));
            }
        }
    }
    // Most submeshes are whole: they draw their own triangle array as it is.
    return allDrawable_ ? indices : drawable_;
}

const std::vector<uint16_t>& Submesh::DrawableEdges() const {
    const std::vector<uint16_t>& triangles = DrawableTriangles();
    if (edges_.empty() && !triangles.empty()) {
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

} // namespace vexlan

namespace vexlan {

const std::vector<uint16_t>& Submesh::DrawablePoints() const {
    const std::vector<uint16_t>& triangles = DrawableTriangles();
    if (points_.empty() && !triangles.empty()) {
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
