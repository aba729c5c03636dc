#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "common/Vector3.h"
#include "view/ClusterVisibility.h"
#include "view/Frustum.h"
#include "view/Matrix4.h"

namespace vexlan {

// What every drawer of one frame (or pick) shares: the matrix from the world to clip space, the
// eye, the frustum that culls, and the clusters that can be seen.
struct FrameView {
    Matrix4 viewProjection = IdentityMatrix();
    Vector3 eye;
    const CFrustum* frustum = nullptr;
    const CClusterVisibility* clusters = nullptr;

    bool BoxVisible(const float box[6]) const {
        return frustum == nullptr || frustum->BoxVisible(box);
    }
    bool Sees(int cluster) const { return clusters == nullptr || clusters->Sees(cluster); }
    bool SeesPoint(Vector3 p) const { return clusters == nullptr || clusters->SeesPoint(p); }
};

// The transparent surfaces of a Lit frame, level and models together: each drawn after everything
// opaque, the furthest first.
class CTransparentQueue {
public:
    void Add(float distanceSquared, std::function<void()> draw) {
        items_.emplace_back(distanceSquared, std::move(draw));
    }
    // Draws them from the furthest to the nearest (equal distances in the order they came).
    void DrawFarToNear();
    void Clear() { items_.clear(); }

private:
    std::vector<std::pair<float, std::function<void()>>> items_;
};

} // namespace vexlan
