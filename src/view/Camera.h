#pragma once

#include <array>

#include "common/Vector3.h"

namespace vexlan {

// The free-flying camera: an eye, the point it looks at and an up vector; the world is z-up.
class CCamera {
public:
    void Set(Vector3 position, Vector3 viewPoint, Vector3 up);
    void MouseLook(int dx, int dy);
    void RotateView(float angle, Vector3 axis);
    void MoveForward(float step);
    void Strafe(float step);
    void Rise(float step);
    void UpdateStrafe();
    // The look-at matrix (column-major, as GL takes it) of position, view point and up.
    std::array<float, 16> LookAtMatrix() const;

    Vector3 GetPosition() const { return position_; }
    Vector3 GetViewPoint() const { return viewPoint_; }
    Vector3 GetUp() const { return up_; }
    Vector3 GetStrafe() const { return strafe_; }
    float GetPitch() const { return pitch_; }

private:
    Vector3 position_{75, 75, 0};
    Vector3 viewPoint_{0, 0, 0};
    Vector3 up_{0, 0, 1};
    Vector3 strafe_{};
    float pitch_ = 0;
};

} // namespace vexlan
