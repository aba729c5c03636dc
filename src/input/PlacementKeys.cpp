/*
 * Turns held edit keys into placement edits, one Poll per frame. Each poll reads the keys, passes
 * the move direction to the scene, and, while any key moves or turns, takes a step from the hold
 * acceleration. It then applies a MoveBy to the selected placement under a gesture that opens on
 * the first such poll. The gesture returns to 0 when the view loses focus or no move key is down,
 * so the next hold starts a new history step.
 */
#include "input/PlacementKeys.h"

#include "session/PlacementEdits.h"

namespace vexlan {

namespace {
// Turns are this many radians times the angular step. A step of 0.05 over one poll gives an
// angular factor of 0.5, so half a degree.
constexpr float kOneDegree = 0.017453292f;
// Shift is not in this list, so holding Shift alone does not keep a hold's gesture open.
constexpr Key kMoveKeys[] = {Key::Left,     Key::Right, Key::Up, Key::Down, Key::PageUp,
                             Key::PageDown, Key::Y,     Key::P,  Key::R};
} // namespace

bool CPlacementKeys::AnyMoveKeyDown() const {
    for (Key key : kMoveKeys) {
        if (keys_.IsDown(key))
            return true;
    }
    return false;
}

void CPlacementKeys::Poll() {
    if (!keys_.HasFocus()) {
        gesture_ = 0; // the keys of a hold cannot be down without the focus
        return;
    }
    // Within each pair the second key wins when both are held.
    auto axis = [this](Key positive, Key negative) {
        return keys_.IsHeld(negative) ? -1.0f : keys_.IsHeld(positive) ? 1.0f : 0.0f;
    };
    // Shift reverses only the turns, not the moves.
    const float way = keys_.IsHeld(Key::Shift) ? -1.0f : 1.0f;
    auto turn = [&](Key key) { return keys_.IsHeld(key) ? way * kOneDegree : 0.0f; };
    const Vector3 direction{axis(Key::Left, Key::Right), axis(Key::Up, Key::Down),
                            axis(Key::PageUp, Key::PageDown)};
    const float yaw = turn(Key::Y), pitch = turn(Key::P), roll = turn(Key::R);
    // The direction is passed on even when it is zero, so the scene sees when movement stops.
    scene_.SetMoveDirection(direction);
    if (direction.x != 0 || direction.y != 0 || direction.z != 0 || yaw != 0 || pitch != 0 ||
        roll != 0) {
        // polls starts at 1 and is passed to Next, which can change it; the step is scaled by it.
        double polls = 1.0;
        const float step = step_.Next(polls);
        step_.Moved();
        // The step advances even when nothing is selected.
        if (const auto object = document_.SelectedPlacement()) {
            if (gesture_ == 0)
                gesture_ = commands_.NewGesture();
            const float linear = step * static_cast<float>(polls);
            const float angular = linear * 10.0f;
            // What the class keeps no field for is refused, and nothing is recorded.
            (void)commands_.Apply(
                MoveBy(document_.Map().Scenario(), *object,
                       {direction.x * linear, direction.y * linear, direction.z * linear,
                        yaw * angular, pitch * angular, roll * angular}),
                gesture_);
        }
    }
    // The gesture ends only once every move key is up.
    if (!AnyMoveKeyDown())
        gesture_ = 0;
}

} // namespace vexlan
