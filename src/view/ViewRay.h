#pragma once

#include "common/Vector3.h"
#include "view/Camera.h"

namespace vexlan {

// The 3D view's vertical field of view, in degrees (its projection and its rays agree on it).
inline constexpr float kViewFieldOfView = 45.0f;

// The direction from the camera's eye through client point (x, y) (origin top left) of a view
// `width` x `height` pixels; not of unit length. The view's centre gives the direction it looks.
Vector3 RayThroughPoint(const CCamera& camera, double x, double y, int width, int height);

} // namespace vexlan
