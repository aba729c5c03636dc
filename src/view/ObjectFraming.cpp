#include "view/ObjectFraming.h"

#include <algorithm>
#include <cmath>

#include "objects/Model.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace {
constexpr float kNoModelRadius = 0.5f;   // spawns and flags: about a person's size
constexpr float kMinimumDistance = 3.0f; // so that small objects are not looked at from inside
constexpr float kFill = 0.5f;            // of the view's height
constexpr float kHalfView = 0.3927f;     // half of the 45-degree field of view, in radians
constexpr float kLookDown = 0.5236f;     // 30 degrees
} // namespace

std::optional<ObjectSphere> SphereOf(const CScenario& scenario, PlacementRef object) {
    if (object.index < 0 || object.index >= scenario.GetObjectCount(object.objectClass))
        return std::nullopt;
    const ObjectPlacement p = scenario.GetPlacement(object.objectClass, object.index);
    ObjectSphere sphere{{p.x, p.y, p.z}, kNoModelRadius};
    if (const CModel* model = scenario.GetModel(object.objectClass, object.index)) {
        float b[6];
        model->GetBounds(b);
        const Vector3 low{b[0], b[1], b[2]}, high{b[3], b[4], b[5]};
        const Vector3 middle = (low + high) * 0.5f;
        // Turning moves the middle around the place; a sphere that holds every turn of it needs
        // the middle's distance from the place on top of the half diagonal.
        const float radius = Length(middle) + Length(high - low) * 0.5f;
        if (std::isfinite(radius) && radius > 0)
            sphere.radius = radius;
    }
    return sphere;
}

CameraPose FramingPose(const ObjectSphere& sphere, Vector3 eye, Vector3 at, float farthest) {
    Vector3 heading{at.x - eye.x, at.y - eye.y, 0};
    const float length = Length(heading);
    heading =
        length > 1e-6f && std::isfinite(length) ? heading * (1.0f / length) : Vector3{1, 0, 0};
    const float ideal = std::min(sphere.radius / (kFill * std::tan(kHalfView)), farthest);
    const float distance = std::max(ideal, kMinimumDistance);
    const Vector3 back = heading * (-std::cos(kLookDown) * distance);
    const Vector3 up{0, 0, std::sin(kLookDown) * distance};
    return {sphere.centre + back + up, sphere.centre};
}

} // namespace vexlan
