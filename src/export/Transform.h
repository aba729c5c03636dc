#pragma once

#include <array>

#include "export/PlacementRotation.h"

namespace vexlan {

// A 4x4 transform as glTF stores it: column-major, element (row r, column c) at [c * 4 + r].
using Matrix4 = std::array<double, 16>;

inline constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// `a` after `b`: the transform that applies b, then a.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
// Translation, then rotation, then scale, as a glTF node composes them.
Matrix4 Compose(const std::array<double, 3>& translation, const Quaternion& rotation,
                const std::array<double, 3>& scale);
// The transpose of the turning part, with no translation: the inverse of a pure rotation.
Matrix4 InverseRotation(const Matrix4& rotation);
// The turn of `PlacementRotation`'s yaw, pitch and roll as a matrix.
Matrix4 TurnMatrix(double yaw, double pitch, double roll);
// The largest difference between the turning parts (upper 3x3) of two transforms.
double TurnDifference(const Matrix4& a, const Matrix4& b);

// Yaw, pitch and roll (radians) of a turn as PlacementRotation composes them, for the upper 3x3
// of a transform that may also scale (each axis is made unit and square first). Of the two sets
// of angles that give every turn, the one nearer `near` is chosen; at pitch +-90 degrees, where
// yaw and roll turn about the same axis, the roll of `near` is kept.
struct Turn {
    double yaw = 0, pitch = 0, roll = 0;
};
Turn TurnOf(const Matrix4& transform, const Turn& near);
// How far each axis of the upper 3x3 is from unit length (0 for a transform that does not scale).
double ScaleDeparture(const Matrix4& transform);

} // namespace vexlan
