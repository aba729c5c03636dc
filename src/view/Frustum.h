#pragma once

#include <array>
#include <cstddef>

namespace vexlan {

// The six planes that bound what the camera sees in the frame being drawn.
class CFrustum {
public:
    enum Plane { kRight, kLeft, kBottom, kTop, kFar, kNear };

    // From the projection and model-view matrices the frame is drawn with (column-major).
    void Update(const float projection[16], const float modelView[16]);
    void NormalisePlane(int i);
    // False when the box (min x, y, z, max x, y, z) lies wholly outside one plane.
    bool BoxVisible(const float box[6]) const;
    const std::array<float, 4>& PlaneAt(int i) const { return planes_[static_cast<size_t>(i)]; }

private:
    std::array<std::array<float, 4>, 6> planes_{};
};

} // namespace vexlan
