#include "export/PlacementRotation.h"

#include <cmath>

namespace vexlan {

namespace {

Quaternion AboutAxis(int axis, double angle) {
    Quaternion q = {0, 0, 0, std::cos(angle / 2)};
    q[static_cast<size_t>(axis)] = std::sin(angle / 2);
    return q;
}

// The rotation of `b` followed by that of `a`.
Quaternion Product(const Quaternion& a, const Quaternion& b) {
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}

} // namespace

Quaternion PlacementRotation(double yaw, double pitch, double roll) {
    // glRotate multiplies on the right, so the matrix is Rz(yaw) Rx(pitch) Ry(roll).
    Quaternion q = Product(Product(AboutAxis(2, yaw), AboutAxis(0, pitch)), AboutAxis(1, roll));
    const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    for (double& component : q)
        component /= length;
    return q;
}

} // namespace vexlan
