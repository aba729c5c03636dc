/*
 * Moves and turns the free camera by changing its eye and view point together. Turning rotates the
 * eye-to-view-point vector while the eye stays put. UpdateStrafe stores the sideways unit vector
 * that Strafe reads, so strafing follows a turn only after UpdateStrafe runs. Steps whose
 * direction has zero or non-finite length are skipped.
 */
#include "view/Camera.h"

namespace vexlan {

namespace {

// A direction that cannot be normalised (zero length, or not finite) would spread NaN into the
// camera and every later frame; such a step changes nothing instead.
bool Usable(Vector3 v) {
    const float length = Length(v);
    return length > 0.0f && std::isfinite(length);
}

} // namespace

void CCamera::Set(Vector3 position, Vector3 viewPoint, Vector3 up) {
    position_ = position;
    viewPoint_ = viewPoint;
    up_ = up;
    pitch_ = 0;
}

void CCamera::MouseLook(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return;
    // With dy = 10, a = -0.05 and pitch_ grows by 0.05. A move that would pass the limits [-1.5,
    // 0.5] clamps pitch_ and is dropped whole, including its dx part.
    const float a = static_cast<float>(dy) * -0.005f;
    pitch_ -= a;
    if (pitch_ > 0.5f) {
        pitch_ = 0.5f;
        return;
    }
    if (pitch_ < -1.5f) {
        pitch_ = -1.5f;
        return;
    }
    // When the view points along up, the side axis vanishes and only the turn about world z is
    // applied.
    const Vector3 side = Cross(viewPoint_ - position_, up_);
    if (Usable(side))
        RotateView(a, Normalise(side));
    RotateView(static_cast<float>(dx) * -0.005f, {0, 0, 1});
}

void CCamera::RotateView(float angle, Vector3 axis) {
    const Vector3 v = viewPoint_ - position_;
    // Rotation about a unit axis (Rodrigues' formula), so the distance from the eye to the view
    // point is kept.
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    const Vector3 rotated{
        (c + t * x * x) * v.x + (t * x * y - s * z) * v.y + (t * x * z + s * y) * v.z,
        (t * x * y + s * z) * v.x + (c + t * y * y) * v.y + (t * y * z - s * x) * v.z,
        (t * x * z - s * y) * v.x + (t * y * z + s * x) * v.y + (c + t * z * z) * v.z};
    viewPoint_ = position_ + rotated;
}

void CCamera::MoveForward(float step) {
    const Vector3 direction = viewPoint_ - position_;
    if (!Usable(direction))
        return;
    const Vector3 d = Normalise(direction);
    // Only x and y change, so flying forward keeps the height even when looking up or down.
    position_.x += d.x * step;
    position_.y += d.y * step;
    viewPoint_.x += d.x * step;
    viewPoint_.y += d.y * step;
}

void CCamera::Strafe(float step) {
    position_.x += strafe_.x * step;
    position_.y += strafe_.y * step;
    viewPoint_.x += strafe_.x * step;
    viewPoint_.y += strafe_.y * step;
}

void CCamera::Rise(float step) {
    position_.z += step;
    viewPoint_.z += step;
}

void CCamera::UpdateStrafe() {
    const Vector3 side = Cross(viewPoint_ - position_, up_);
    strafe_ = Usable(side) ? Normalise(side) : Vector3{};
}

// As gluLookAt builds it.
std::array<float, 16> CCamera::LookAtMatrix() const {
    Vector3 forward = viewPoint_ - position_;
    forward = Usable(forward) ? Normalise(forward) : Vector3{0, 1, 0};
    Vector3 side = Cross(forward, up_);
    side = Usable(side) ? Normalise(side) : Vector3{1, 0, 0};
    const Vector3 up = Cross(side, forward);
    const Vector3 eye = position_;
    return {side.x, up.x, -forward.x, 0, side.y,          up.y,          -forward.y,        0,
            side.z, up.z, -forward.z, 0, -Dot(side, eye), -Dot(up, eye), Dot(forward, eye), 1};
}

} // namespace vexlan
