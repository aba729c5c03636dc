/*
 * Builds the six view planes from projection times model-view and tests boxes against them.
 */
#include "view/Frustum.h"

#include <cmath>

namespace vexlan {

void CFrustum::Update(const float p[16], const float m[16]) {
    float c[16];
    // c is the clip matrix, column-major. Each plane is its row 3 plus or minus row 0, 1 or 2.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            c[4 * i + j] = m[4 * i + 0] * p[j] + m[4 * i + 1] * p[4 + j] + m[4 * i + 2] * p[8 + j] +
                           m[4 * i + 3] * p[12 + j];
    auto set = [&](Plane plane, int k, float sign) {
        planes_[plane] = {c[3] + sign * c[k], c[7] + sign * c[4 + k], c[11] + sign * c[8 + k],
                          c[15] + sign * c[12 + k]};
        NormalisePlane(plane);
    };
    set(kRight, 0, -1);
    set(kLeft, 0, +1);
    set(kBottom, 1, +1);
    set(kTop, 1, -1);
    set(kFar, 2, -1);
    set(kNear, 2, +1);
}

void CFrustum::NormalisePlane(int i) {
    std::array<float, 4>& plane = planes_[static_cast<size_t>(i)];
    // Dividing by the normal's length makes the plane equation give signed distances.
    const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    for (float& value : plane)
        value /= length;
}

bool CFrustum::BoxVisible(const float box[6]) const {
    for (const std::array<float, 4>& plane : planes_) {
        // Picks the box corner farthest along the plane's normal. If even that corner lies behind
        // the plane, the whole box does.
        const float x = plane[0] >= 0 ? box[3] : box[0];
        const float y = plane[1] >= 0 ? box[4] : box[1];
        const float z = plane[2] >= 0 ? box[5] : box[2];
        if (plane[0] * x + plane[1] * y + plane[2] * z + plane[3] < 0)
            return false;
    }
    return true;
}

} // namespace vexlan
