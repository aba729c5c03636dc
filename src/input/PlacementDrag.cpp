/*
 * Turns mouse drags and menu actions into edits of an object's placement. Begin records the
 * selected placement as start_, opens a history gesture and stores the cursor's starting point.
 * For a slide it also records the object's height above the ground and where the cursor grabbed
 * it. Each Move computes the new placement from start_, not from the previous move. MoveTo then
 * applies it with the scenario's current placement as the before state, under the same gesture.
 * PlacementInView and DropToGround use the same ray and ground queries for placing new objects and
 * dropping the selected one.
 */
#include "input/PlacementDrag.h"

#include <cmath>

#include "bsp/BspRay.h"
#include "session/PlacementEdits.h"

namespace vexlan {

namespace {

// Far enough for any level.
constexpr float kFarthest = 1.0e5f;
// How far ahead of the camera a new placement goes when the camera looks at no surface.
constexpr float kAhead = 10.0f;
// A surface is looked for from this far above the cursor's ground point, so that a slope rising
// under the object is found.
constexpr float kSearchAbove = 1.0f;

const CBsp* ShownBsp(const CDocument& document) {
    return document.Map().Bsps().GetBsp(document.ShownBsp());
}

} // namespace

bool CPlacementDrag::Begin(DragKind kind, const ViewRay& ray, double x, double y) {
    const auto selected = document_.SelectedPlacement();
    if (!selected)
        return false;
    active_ = true;
    kind_ = kind;
    object_ = *selected;
    start_ = document_.Map().Scenario().GetPlacement(object_.objectClass, object_.index);
    gesture_ = commands_.NewGesture();
    startX_ = x;
    startY_ = y;
    // These are reset so that a previous drag's height and grab do not carry over.
    height_ = 0;
    grabbedGround_ = false;
    const CBsp* bsp = ShownBsp(document_);
    // Turns and lifts need no surface. A slide without a BSP still starts, but each Move returns
    // without moving the object.
    if (kind != DragKind::Slide || bsp == nullptr)
        return true;
    const Vector3 at{start_.x, start_.y, start_.z};
    const auto ground = GroundBelow(*bsp, at);
    // Height 0 when there is no ground below; an object at z 5 over ground at z 2 keeps a height
    // of 3.
    height_ = ground ? start_.z - ground->z : 0.0f;
    // The grab offset keeps the object from jumping onto the cursor; if the ray misses here, Move
    // takes the offset at its first hit.
    if (const auto hit = CastRay(*bsp, ray.origin, ray.direction, kFarthest)) {
        grabOffset_ = {start_.x - hit->point.x, start_.y - hit->point.y, 0};
        grabbedGround_ = true;
    }
    return true;
}

void CPlacementDrag::Move(const ViewRay& ray, double x, double y, float unitsPerPixel) {
    if (!active_)
        return;
    ObjectPlacement after = start_;
    switch (kind_) {
    case DragKind::Turn:
        // Moving the cursor 100 pixels to the right subtracts 1 radian from the starting yaw.
        after.yaw = WrappedAngle(start_.yaw - static_cast<float>(x - startX_) * kTurnPerPixel);
        break;
    case DragKind::Lift:
        // Screen y grows downward, so moving up raises the object: 20 pixels up at 0.5 units per
        // pixel lifts it by 10.
        after.z = start_.z - static_cast<float>(y - startY_) * unitsPerPixel;
        break;
    case DragKind::Slide: {
        const CBsp* bsp = ShownBsp(document_);
        const auto hit =
            bsp != nullptr ? CastRay(*bsp, ray.origin, ray.direction, kFarthest) : std::nullopt;
        if (!hit)
            return; // off the level: the object stays where it was last
        if (!grabbedGround_) {
            grabOffset_ = {start_.x - hit->point.x, start_.y - hit->point.y, 0};
            grabbedGround_ = true;
        }
        after.x = hit->point.x + grabOffset_.x;
        after.y = hit->point.y + grabOffset_.y;
        // The search starts kSearchAbove plus the height above the hit. With a hit at z 4 and a
        // height of 3, it starts at z 8, so a slope rising under the object is still found below.
        const auto ground =
            GroundBelow(*bsp, {after.x, after.y, hit->point.z + kSearchAbove + std::fabs(height_)});
        after.z = (ground ? ground->z : hit->point.z) + height_;
        break;
    }
    }
    MoveTo(after);
}

void CPlacementDrag::MoveTo(const ObjectPlacement& after) {
    const CScenario& scenario = document_.Map().Scenario();
    // The index is checked against the current count before it is read.
    if (object_.index >= scenario.GetObjectCount(object_.objectClass)) {
        active_ = false; // the object went away under the drag
        return;
    }
    // The before state comes from the scenario, so each edit runs from the last applied position;
    // all edits share gesture_, making one history step.
    const ObjectPlacement before = scenario.GetPlacement(object_.objectClass, object_.index);
    (void)commands_.Apply(std::make_unique<CPlacementEdit>(object_, before, after), gesture_);
}

ObjectPlacement PlacementInView(const CLoadedMap& map, int bsp, Vector3 eye,
                                Vector3 lookDirection) {
    // Normalising makes the fallback point exactly kAhead units away.
    const Vector3 direction = Normalise(lookDirection);
    Vector3 point = eye + direction * kAhead;
    if (const CBsp* shown = map.Bsps().GetBsp(bsp)) {
        if (const auto hit = CastRay(*shown, eye, direction, kFarthest))
            point = hit->point;
        if (const auto ground = GroundBelow(*shown, point))
            point = *ground;
    }
    ObjectPlacement placement{point.x, point.y, point.z};
    // The yaw points from the placement toward the eye: an eye straight along +x gives 0.
    placement.yaw = std::atan2(eye.y - point.y, eye.x - point.x);
    return placement;
}

EditResult<CPlacementEdit> DropToGround(const CDocument& document) {
    const auto selected = document.SelectedPlacement();
    const CBsp* bsp = ShownBsp(document);
    // Nothing to drop, or nowhere to drop it: the menu entry does nothing, as a key would.
    if (!selected || bsp == nullptr)
        return Outcome::Quiet(OutcomeKind::RefusedValue);
    const ObjectPlacement before =
        document.Map().Scenario().GetPlacement(selected->objectClass, selected->index);
    // The ground is searched from the object's own position. The edit is returned for the caller
    // to apply.
    const auto ground = GroundBelow(*bsp, {before.x, before.y, before.z});
    if (!ground)
        return Outcome::Quiet(OutcomeKind::RefusedValue);
    ObjectPlacement after = before;
    after.z = ground->z;
    return std::make_unique<CPlacementEdit>(*selected, before, after);
}

} // namespace vexlan
