#pragma once

#include "common/PerfTimer.h"
#include "view/Camera.h"
#include "view/Input.h"

namespace vexlan {

class CBspManager;
class CObjectLayer;

// The 3D view without its window and its drawing: the camera and how keys and mouse move it,
// and the object edit keys handed to the object layer. The desktop view and the command-line
// tool both drive it.
class CPerspective {
public:
    CPerspective(const ICounter& counter, IKeyState& keys, IViewWindow& window,
                 CObjectLayer& objects, const CBspManager& bsps)
        : movementTimer_(counter), holdTimer_(counter), keys_(keys), window_(window),
          objects_(objects), bsps_(bsps) {
        movementTimer_.Start();
        holdTimer_.Start();
    }

    void PollKeyboard();
    // Frames at the display's rate: each poll moves by the time since the previous one, so that
    // speeds per second are those of the classic 50 ms loop. Off, every poll is one classic step.
    void SetSmoothFrames(bool smooth);
    bool SmoothFrames() const { return smooth_; }
    void MouseMove(bool rightButtonHeld, int x, int y);
    void RightDoubleClick() { lookMode_ = !lookMode_; }
    void ResetCamera();
    void SetSpeedFactor(float factor) { speedFactor_ = factor; }
    void SetInvertMouse(bool invert) { invertMouse_ = invert; }
    Vector3 GetCameraPosition() const { return camera_.GetPosition(); }
    // The size of the view's drawing area, in device pixels.
    void ClientSize(int& width, int& height) const { window_.ClientSize(width, height); }

    CCamera& Camera() { return camera_; }
    const CCamera& Camera() const { return camera_; }
    bool LookMode() const { return lookMode_; }
    bool InvertMouse() const { return invertMouse_; }
    float CurrentSpeed() const { return currentSpeed_; }

private:
    // The camera's step of this poll (speed bookkeeping included).
    float CameraStep();

    CCamera camera_;
    CPerfTimer movementTimer_;
    CPerfTimer holdTimer_;
    IKeyState& keys_;
    IViewWindow& window_;
    CObjectLayer& objects_;
    const CBspManager& bsps_;
    int lastX_ = -1;
    int lastY_ = -1;
    bool lookMode_ = false;
    bool invertMouse_ = false;
    int repeats_ = 0;
    float currentSpeed_ = 0.3f;
    float maximumSpeed_ = 1.0f;
    float speedFactor_ = 1.5f;
    bool smooth_ = false;
};

} // namespace vexlan
