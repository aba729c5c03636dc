#pragma once

#include "view/Camera.h"
#include "view/HoldAcceleration.h"
#include "view/Input.h"

namespace vexlan {

// The free-flying camera of the 3D view and how keys and mouse fly it: W, A, S, D, Space and
// Shift, the right button held or look mode (a right double-click) to turn it. The desktop view
// and the command-line tool both drive it; the object edit keys are not its business.
class CCameraControl {
public:
    CCameraControl(const ICounter& counter, IKeyState& keys, IViewWindow& window)
        : speed_(counter, 0.3f, kDefaultSpeedFactor * 0.1f, 1.0f), keys_(keys), window_(window) {}

    // Moves the camera by the keys held.
    void Poll();
    // Frames at the display's rate: each poll moves by the time since the previous one, so that
    // speeds per second are those of the classic 50 ms loop. Off, every poll is one classic step.
    void SetSmoothFrames(bool smooth) { speed_.SetSmooth(smooth); }
    bool SmoothFrames() const { return speed_.Smooth(); }
    void MouseMove(bool rightButtonHeld, int x, int y);
    void RightDoubleClick() { lookMode_ = !lookMode_; }
    // The camera where a newly shown level puts it: 20 units above and beside `centre`,
    // looking at it.
    void LookAt(Vector3 centre);
    void SetSpeedFactor(float factor);
    void SetInvertMouse(bool invert) { invertMouse_ = invert; }
    // The size of the view's drawing area, in device pixels.
    void ClientSize(int& width, int& height) const { window_.ClientSize(width, height); }

    CCamera& Camera() { return camera_; }
    const CCamera& Camera() const { return camera_; }
    bool LookMode() const { return lookMode_; }
    bool InvertMouse() const { return invertMouse_; }
    float CurrentSpeed() const { return speed_.Current(); }

private:
    static constexpr float kDefaultSpeedFactor = 1.5f;
    void Fly(float step);

    CCamera camera_;
    CHoldAcceleration speed_;
    IKeyState& keys_;
    IViewWindow& window_;
    int lastX_ = -1;
    int lastY_ = -1;
    bool lookMode_ = false;
    bool invertMouse_ = false;
    float speedFactor_ = kDefaultSpeedFactor;
};

} // namespace vexlan
