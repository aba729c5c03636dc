#include "bsp/Submesh.h"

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
        edges_.reserve(triangles.size() * 2);
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const uint16_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
            edges_.insert(edges_.end(), {a, b, b, c, c, a});
        }
    }
    return edges_;
}

} // namespace vexlan
