#include "export/Transform.h"

#include <algorithm>
#include <cmath>

namespace vexlan {

namespace {

constexpr double kPi = 3.14159265358979323846;

double& At(Matrix4& m, int row, int column) {
    return m[static_cast<size_t>(column * 4 + row)];
}
double At(const Matrix4& m, int row, int column) {
    return m[static_cast<size_t>(column * 4 + row)];
}

// Within (-pi, pi].
double Wrapped(double angle) {
    angle = std::remainder(angle, 2 * kPi);
    return angle <= -kPi ? angle + 2 * kPi : angle;
}

double Distance(const Turn& a, const Turn& b) {
    return std::abs(Wrapped(a.yaw - b.yaw)) + std::abs(Wrapped(a.pitch - b.pitch)) +
           std::abs(Wrapped(a.roll - b.roll));
}

// The turning part with each axis made unit length and square to the ones before it.
std::array<std::array<double, 3>, 3> Orthonormal(const Matrix4& m) {
    std::array<std::array<double, 3>, 3> axes{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            axes[static_cast<size_t>(c)][static_cast<size_t>(r)] = At(m, r, c);
    auto dot = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    auto unit = [&](std::array<double, 3>& a) {
        const double length = std::sqrt(dot(a, a));
        if (length > 0)
            for (double& v : a)
                v /= length;
    };
    unit(axes[0]);
    const double along = dot(axes[1], axes[0]);
    for (int r = 0; r < 3; ++r)
        axes[1][static_cast<size_t>(r)] -= along * axes[0][static_cast<size_t>(r)];
    unit(axes[1]);
    const std::array<double, 3>& x = axes[0];
    const std::array<double, 3>& y = axes[1];
    axes[2] = {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
    return axes; // axes[c][r]: column c, row r
}

} // namespace

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 m{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += At(a, r, k) * At(b, k, c);
            At(m, r, c) = sum;
        }
    return m;
}

Matrix4 Compose(const std::array<double, 3>& t, const Quaternion& q,
                const std::array<double, 3>& s) {
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    Matrix4 m = kIdentity;
    const double rotation[3][3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            At(m, r, c) = rotation[r][c] * s[static_cast<size_t>(c)];
    for (int r = 0; r < 3; ++r)
        At(m, r, 3) = t[static_cast<size_t>(r)];
    return m;
}

Matrix4 InverseRotation(const Matrix4& rotation) {
    Matrix4 m = kIdentity;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            At(m, r, c) = At(rotation, c, r);
    return m;
}

Matrix4 TurnMatrix(double yaw, double pitch, double roll) {
    return Compose({0, 0, 0}, PlacementRotation(yaw, pitch, roll), {1, 1, 1});
}

double TurnDifference(const Matrix4& a, const Matrix4& b) {
    double largest = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            largest = std::max(largest, std::abs(At(a, r, c) - At(b, r, c)));
    return largest;
}

Turn TurnOf(const Matrix4& transform, const Turn& near) {
    const auto axes = Orthonormal(transform);
    // R = Rz(yaw) Rx(pitch) Ry(roll); R(r, c) is axes[c][r].
    auto R = [&](int r, int c) { return axes[static_cast<size_t>(c)][static_cast<size_t>(r)]; };
    const double flat = std::hypot(R(2, 0), R(2, 2)); // cos(pitch)
    Turn turn;
    turn.pitch = std::atan2(R(2, 1), flat);
    if (flat > 1e-9) {
        turn.yaw = std::atan2(-R(0, 1), R(1, 1));
        turn.roll = std::atan2(-R(2, 0), R(2, 2));
    } else {
        // Yaw and roll turn about the same axis: keep the roll as it was, the yaw takes the rest.
        turn.roll = near.roll;
        const double sum = std::atan2(R(1, 0), R(0, 0)); // yaw + roll, or yaw - roll
        turn.yaw = Wrapped(R(2, 1) > 0 ? sum - near.roll : sum + near.roll);
        return turn;
    }
    const Turn other{Wrapped(turn.yaw + kPi), Wrapped(kPi - turn.pitch), Wrapped(turn.roll + kPi)};
    return Distance(other, near) < Distance(turn, near) ? other : turn;
}

double ScaleDeparture(const Matrix4& transform) {
    double largest = 0;
    for (int c = 0; c < 3; ++c) {
        const double length = std::sqrt(At(transform, 0, c) * At(transform, 0, c) +
                                        At(transform, 1, c) * At(transform, 1, c) +
                                        At(transform, 2, c) * At(transform, 2, c));
        largest = std::max(largest, std::abs(length - 1));
    }
    return largest;
}

} // namespace vexlan
