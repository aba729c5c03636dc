#include "view/Perspective.h"

#include <cstdlib>

#include "bsp/BspManager.h"
#include "objects/ObjectLayer.h"

namespace vexlan {

namespace {
constexpr float kOneDegree = 0.017453292f;
// The classic loop polls every 50 ms; a pause of twice that starts a new hold.
constexpr double kClassicPoll = 0.05;
constexpr double kPause = 0.1;
} // namespace

void CPerspective::SetSmoothFrames(bool smooth) {
    smooth_ = smooth;
    objects_.SetSmoothMoves(smooth);
}

// Holding keys speeds the camera up after six quick polls, to the maximum; a pause drops it back.
// Smooth frames follow the same curve in time and move by the time since the previous moving
// poll; the first poll of a hold moves a whole classic step, so a short tap still moves.
float CPerspective::CameraStep() {
    const double sincePrevious = movementTimer_.Elapsed();
    double polls = 1.0;
    if (sincePrevious >= kPause) {
        repeats_ = 0;
        currentSpeed_ = 0.3f;
        holdTimer_.Start();
    } else if (smooth_) {
        polls = sincePrevious / kClassicPoll;
        const double held = holdTimer_.Elapsed() / kClassicPoll;
        currentSpeed_ = held > 5 ? 0.3f + static_cast<float>(held - 5) * speedFactor_ * 0.1f : 0.3f;
    } else {
        ++repeats_;
    }
    if (!smooth_ && repeats_ > 5)
        currentSpeed_ += speedFactor_ * 0.1f;
    if (currentSpeed_ > maximumSpeed_)
        currentSpeed_ = maximumSpeed_;
    return speedFactor_ * currentSpeed_ * static_cast<float>(polls);
}

void CPerspective::PollKeyboard() {
    const float step = CameraStep();
    if (!keys_.HasFocus()) {
        objects_.EndMove(); // the keys of a move cannot be held without the focus
        return;
    }
    if (keys_.IsHeld(Key::Escape))
        lookMode_ = false;

    bool moved = false;
    const struct {
        Key key;
        void (CCamera::*move)(float);
        float sign;
    } moves[] = {{Key::W, &CCamera::MoveForward, 1}, {Key::S, &CCamera::MoveForward, -1},
                 {Key::D, &CCamera::Strafe, 1},      {Key::A, &CCamera::Strafe, -1},
                 {Key::Space, &CCamera::Rise, 1},    {Key::Shift, &CCamera::Rise, -1}};
    for (const auto& move : moves) {
        if (keys_.IsHeld(move.key)) {
            (camera_.*move.move)(move.sign * step);
            moved = true;
        }
    }

    // Within each pair the second key wins when both are held.
    auto axis = [this](Key positive, Key negative) {
        return keys_.IsHeld(negative) ? -1.0f : keys_.IsHeld(positive) ? 1.0f : 0.0f;
    };
    const float pitch = keys_.IsHeld(Key::P) ? kOneDegree : 0.0f;
    const float roll = keys_.IsHeld(Key::R) ? kOneDegree : 0.0f;
    const float yaw = keys_.IsHeld(Key::Y) ? kOneDegree : 0.0f;
    const float dx = axis(Key::Left, Key::Right);
    const float dy = axis(Key::Up, Key::Down);
    const float dz = axis(Key::PageUp, Key::PageDown);
    if (dx != 0 || dy != 0 || dz != 0 || yaw != 0 || pitch != 0 || roll != 0)
        objects_.MoveSelected(dx, dy, dz, yaw, pitch, roll);
    else
        objects_.EndMove(); // every key of the move let go: the hold is one step
    objects_.SetMoveDirection({dx, dy, dz});
    if (moved)
        movementTimer_.Start();
}

void CPerspective::MouseMove(bool rightButtonHeld, int x, int y) {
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

void CPerspective::ResetCamera() {
    const Vector3 c = bsps_.GetCentroid();
    camera_.Set(c + Vector3{20, 20, 20}, c, {0, 0, 1});
}

} // namespace vexlan
