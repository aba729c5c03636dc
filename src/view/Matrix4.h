#pragma once

#include <array>

#include "common/Vector3.h"
#include "objects/ObjectClass.h"

namespace vexlan {

// A 4 x 4 matrix in the column-major order GL takes (element [4 * column + row]).
using Matrix4 = std::array<float, 16>;

Matrix4 IdentityMatrix();
// a x b: b applied first.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 TranslationMatrix(Vector3 by);
Matrix4 ScaleMatrix(Vector3 by);
// A turn of `degrees` about `axis` (of any length but zero), as glRotatef makes it.
Matrix4 RotationMatrix(float degrees, Vector3 axis);
// As gluPerspective makes it: vertical field of view in degrees.
Matrix4 PerspectiveMatrix(double fieldOfView, double aspect, double near, double far);
// The matrix that makes the region of `width` x `height` pixels centred on window point
// (x, y) fill the viewport (as gluPickMatrix makes it); applied after the projection.
Matrix4 PickRegionMatrix(double x, double y, double width, double height, const int viewport[4]);
// Where `p` goes under `m` (w divided out).
Vector3 TransformPoint(const Matrix4& m, Vector3 p);

// An object placed at (x, y, z), turned by yaw about z, then pitch about x, then roll about y
// (radians): its model's coordinates into the world's.
Matrix4 PlacementMatrix(const ObjectPlacement& placement);

} // namespace vexlan
