/*
 * Turns held keys and mouse moves into camera motion. Poll takes the accelerated step from speed_,
 * flies only while the view has focus, then refreshes the strafe vector. Mouse deltas are measured
 * from the last reported position. In look mode the cursor is warped back to the window centre
 * after each move.
 */
#include "view/CameraControl.h"

#include <cstdlib>

namespace vexlan {

void CCameraControl::SetSpeedFactor(float factor) {
    speedFactor_ = factor;
    // The step grows by a tenth of the factor per poll, so a larger factor also accelerates
    // faster.
    speed_.SetIncrement(factor * 0.1f);
}

void CCameraControl::Poll() {
    double polls = 1.0;
    // In smooth mode, polls is the time since the last move in 50 ms units: 25 ms gives 0.5.
    const float speed = speed_.Next(polls);
    if (keys_.HasFocus())
        Fly(speedFactor_ * speed * static_cast<float>(polls));
    // The sideways direction follows the view as it is now, for the next poll's A and D.
    camera_.UpdateStrafe();
}

void CCameraControl::Fly(float step) {
    if (keys_.IsHeld(Key::Escape))
        lookMode_ = false;
    // Shift with Y, P or R turns the selected object the other way: the camera stays.
    const bool turning = keys_.IsHeld(Key::Y) || keys_.IsHeld(Key::P) || keys_.IsHeld(Key::R);
    bool moved = false;
    const struct {
        Key key;
        void (CCamera::*move)(float);
        float sign;
    } moves[] = {{Key::W, &CCamera::MoveForward, 1}, {Key::S, &CCamera::MoveForward, -1},
                 {Key::D, &CCamera::Strafe, 1},      {Key::A, &CCamera::Strafe, -1},
                 {Key::Space, &CCamera::Rise, 1},    {Key::Shift, &CCamera::Rise, -1}};
    for (const auto& move : moves) {
        // Holding Y, P or R makes Shift reverse the object turn, so it does not sink the camera.
        if (move.key == Key::Shift && turning)
            continue;
        if (keys_.IsHeld(move.key)) {
            (camera_.*move.move)(move.sign * step);
            moved = true;
        }
    }
    if (moved)
        speed_.Moved();
}

void CCameraControl::MouseMove(bool rightButtonHeld, int x, int y) {
    const int dx = x - lastX_;
    const int dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    const int turn = invertMouse_ ? -dy : dy;
    if (rightButtonHeld)
        camera_.MouseLook(dx, turn);
    if (lookMode_ && (std::abs(dx) > 1 || std::abs(dy) > 1)) {
        int width = 0, height = 0;
        window_.OuterSize(width, height);
        lastX_ = width / 2;
        lastY_ = height / 2;
        window_.WarpCursorToClient(lastX_, lastY_);
        camera_.MouseLook(dx, turn);
    }
}

void CCameraControl::LookAt(Vector3 centre) {
    camera_.Set(centre + Vector3{20, 20, 20}, centre, {0, 0, 1});
}

} // namespace vexlan
