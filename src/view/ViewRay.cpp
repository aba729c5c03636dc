/*
 * Turns a client pixel into a view direction: the camera's forward, right and up axes are built,
 * and forward is offset by the pixel's place on an image plane one unit ahead.
 */
#include "view/ViewRay.h"

#include <cmath>

namespace vexlan {

Vector3 RayThroughPoint(const CCamera& camera, double x, double y, int width, int height) {
    const Vector3 forward = Normalise(camera.GetViewPoint() - camera.GetPosition());
    const Vector3 right = Normalise(Cross(forward, camera.GetUp()));
    const Vector3 up = Cross(right, forward);
    if (width <= 0 || height <= 0)
        return forward;
    const float tanHalf = std::tan(kViewFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // Pixels map to -1 to 1: x = 0 gives -1 and x = width gives 1, while y is flipped so that the
    // top row gives 1.
    const auto across = static_cast<float>(2.0 * x / width - 1.0);
    const auto upward = static_cast<float>(1.0 - 2.0 * y / height);
    return forward + right * (across * tanHalf * aspect) + up * (upward * tanHalf);
}

} // namespace vexlan
