/*
 * Builds 4 x 4 column-major matrices for the view and combines them. Multiply composes them so
 * that the right-hand matrix acts first, and TransformPoint carries points through the result.
 * PlacementMatrix relies on that order: a model point is turned by roll, then pitch, then yaw, and
 * only then offset to the object's place.
 */
#include "view/Matrix4.h"

#include <cmath>

namespace vexlan {

namespace {
// Degrees divided by this give radians, and radians times this give degrees, which is how
// PlacementMatrix feeds its radian angles to RotationMatrix.
constexpr float kDegreesPerRadian = 57.29578f;
} // namespace

Matrix4 IdentityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[static_cast<size_t>(4 * k + row)] * b[static_cast<size_t>(4 * column + k)];
            product[static_cast<size_t>(4 * column + row)] = sum;
        }
    return product;
}

Matrix4 TranslationMatrix(Vector3 by) {
    Matrix4 m = IdentityMatrix();
    m[12] = by.x, m[13] = by.y, m[14] = by.z;
    return m;
}

Matrix4 ScaleMatrix(Vector3 by) {
    Matrix4 m = IdentityMatrix();
    m[0] = by.x, m[5] = by.y, m[10] = by.z;
    return m;
}

Matrix4 RotationMatrix(float degrees, Vector3 axis) {
    const float length = Length(axis);
    // The negated comparison also catches a NaN length, so a zero or NaN axis gives no turn
    // instead of a division by zero.
    if (!(length > 0.0f))
        return IdentityMatrix();
    const Vector3 a = axis * (1.0f / length);
    const float radians = degrees / kDegreesPerRadian;
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    // For example, 90 degrees about z gives c = 0, s = 1 and t = 1, so column 0 becomes (0, 1, 0):
    // the x axis turns onto y.
    return {t * a.x * a.x + c,
            t * a.x * a.y + s * a.z,
            t * a.x * a.z - s * a.y,
            0,
            t * a.x * a.y - s * a.z,
            t * a.y * a.y + c,
            t * a.y * a.z + s * a.x,
            0,
            t * a.x * a.z + s * a.y,
            t * a.y * a.z - s * a.x,
            t * a.z * a.z + c,
            0,
            0,
            0,
            0,
            1};
}

Matrix4 PerspectiveMatrix(double fieldOfView, double aspect, double near, double far) {
    const double radians = fieldOfView / 2 * M_PI / 180;
    // f is the cotangent of half the field of view; a 90-degree view gives f = 1.
    const double f = std::cos(radians) / std::sin(radians);
    const double depth = far - near;
    Matrix4 m{};
    m[0] = static_cast<float>(f / aspect);
    m[5] = static_cast<float>(f);
    m[10] = static_cast<float>(-(far + near) / depth);
    // Puts -z into w, so that TransformPoint's divide gives the perspective.
    m[11] = -1;
    m[14] = static_cast<float>(-2 * near * far / depth);
    return m;
}

Matrix4 PickRegionMatrix(double x, double y, double width, double height, const int viewport[4]) {
    Matrix4 m = IdentityMatrix();
    // The region is scaled up by the viewport's size over its own; an 800-pixel viewport and a
    // 5-pixel region give 160.
    m[0] = static_cast<float>(viewport[2] / width);
    m[5] = static_cast<float>(viewport[3] / height);
    // Chosen so that window point x itself lands on 0, the centre of the viewport after the scale.
    m[12] = static_cast<float>((viewport[2] - 2 * (x - viewport[0])) / width);
    m[13] = static_cast<float>((viewport[3] - 2 * (y - viewport[1])) / height);
    return m;
}

Vector3 TransformPoint(const Matrix4& m, Vector3 p) {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A w of 0 or 1 leaves the point undivided: 0 would divide by zero, and 1 changes nothing.
    return w != 0.0f && w != 1.0f ? Vector3{x / w, y / w, z / w} : Vector3{x, y, z};
}

Matrix4 PlacementMatrix(const ObjectPlacement& p) {
    Matrix4 m = TranslationMatrix({p.x, p.y, p.z});
    m = Multiply(m, RotationMatrix(p.yaw * kDegreesPerRadian, {0, 0, 1}));
    m = Multiply(m, RotationMatrix(p.pitch * kDegreesPerRadian, {1, 0, 0}));
    return Multiply(m, RotationMatrix(p.roll * kDegreesPerRadian, {0, 1, 0}));
}

} // namespace vexlan
