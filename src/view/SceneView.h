#pragma once

#include <cstdint>

#include "common/PerfTimer.h"
#include "view/Camera.h"
#include "view/Input.h"

namespace vexlan {

class CBspManager;
class CBspRenderer;
class CFrustum;
class CObjectLayer;

// The 3D view without its window: the camera and how keys and mouse move it, the projection and
// the frame. The desktop view and the command-line tool both drive it.
class CPerspective {
public:
    CPerspective(const ICounter& counter, IKeyState& keys, IViewWindow& window, CObjectLayer& objects,
                 const CBspManager& bsps, CFrustum& frustum, CBspRenderer& renderer)
        : movementTimer_(counter), keys_(keys), window_(window), objects_(objects), bsps_(bsps), frustum_(frustum),
          renderer_(renderer) {
        movementTimer_.Start();
    }

    void PollKeyboard();
    void MouseMove(bool rightButtonHeld, int x, int y);
    void RightDoubleClick() { lookMode_ = !lookMode_; }
    void ResetCamera();
    void SetSpeedFactor(float factor) { speedFactor_ = factor; }
    void SetMapVersion(int32_t version) { mapVersion_ = version; }
    void SetInvertMouse(bool invert) { invertMouse_ = invert; }
    Vector3 GetCameraPosition() const { return camera_.GetPosition(); }

    // GL: viewport and projection for the client size, 45 degrees, near 0.1, far `far`.
    void ApplyViewSettings(float far, bool invertMouse);
    // GL: one frame (frame time, camera, keys, frustum, scene) into the current context.
    void Frame();
    void RenderScene();
    // GL: the initial state of the 3D view's context.
    static void InitialGlState();

    CCamera& Camera() { return camera_; }
    bool LookMode() const { return lookMode_; }
    bool InvertMouse() const { return invertMouse_; }
    int32_t MapVersion() const { return mapVersion_; }
    float CurrentSpeed() const { return currentSpeed_; }

private:
    CCamera camera_;
    CPerfTimer movementTimer_;
    IKeyState& keys_;
    IViewWindow& window_;
    CObjectLayer& objects_;
    const CBspManager& bsps_;
    CFrustum& frustum_;
    CBspRenderer& renderer_;
    int lastX_ = -1;
    int lastY_ = -1;
    bool lookMode_ = false;
    bool invertMouse_ = false;
    int repeats_ = 0;
    float currentSpeed_ = 0.3f;
    float maximumSpeed_ = 1.0f;
    float speedFactor_ = 1.5f;
    int32_t mapVersion_ = 0;
};

} // namespace vexlan
