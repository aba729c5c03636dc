#include "view/ObjectFraming.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "bsp/BspRay.h"
#include "objects/Model.h"
#include "objects/Scenario.h"

namespace vexlan {

namespace {
constexpr float kNoModelRadius = 0.5f;   // spawns and flags: about a person's size
constexpr float kMinimumDistance = 3.0f; // so that small objects are not looked at from inside
constexpr float kFill = 0.5f;            // of the view's height
constexpr float kHalfView = 0.3927f;     // half of the 45-degree field of view, in radians
constexpr float kLookDown = 0.5236f;     // 30 degrees
constexpr float kFromAbove = 1.3963f;    // 80 degrees: steep, yet with a heading for "up"
constexpr float kWallGap = 0.5f;         // how far short of a triangle in the way the eye stops
constexpr float kSurfaceGap = 0.05f;     // hits closer to the centre are the ground it stands on
constexpr int kHeadings = 8;             // tried around the object when both views are blocked

// A local point turned as the view turns the object: yaw about z, then pitch about x, then roll
// about y, applied in that order to the model's axes.
Vector3 Turned(Vector3 p, const ObjectPlacement& placement) {
    const float cr = std::cos(placement.roll), sr = std::sin(placement.roll);
    p = {cr * p.x + sr * p.z, p.y, -sr * p.x + cr * p.z};
    const float cp = std::cos(placement.pitch), sp = std::sin(placement.pitch);
    p = {p.x, cp * p.y - sp * p.z, sp * p.y + cp * p.z};
    const float cy = std::cos(placement.yaw), sy = std::sin(placement.yaw);
    return {cy * p.x - sy * p.y, sy * p.x + cy * p.y, p.z};
}

Vector3 Heading(Vector3 eye, Vector3 at) {
    const Vector3 heading{at.x - eye.x, at.y - eye.y, 0};
    const float length = Length(heading);
    return length > 1e-6f && std::isfinite(length) ? heading * (1.0f / length) : Vector3{1, 0, 0};
}

float FramingDistance(const ObjectSphere& sphere, float farthest) {
    const float ideal = std::min(sphere.radius / (kFill * std::tan(kHalfView)), farthest);
    return std::max(ideal, kMinimumDistance);
}

// The unit vector from the centre back to the eye: against the heading, and up by `down`.
Vector3 BackAndUp(Vector3 heading, float down) {
    return heading * -std::cos(down) + Vector3{0, 0, std::sin(down)};
}

Vector3 Rotated(Vector3 heading, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * heading.x - s * heading.y, s * heading.x + c * heading.y, 0};
}

} // namespace

std::optional<ObjectSphere> SphereOf(const CScenario& scenario, PlacementRef object) {
    if (object.index < 0 || object.index >= scenario.GetObjectCount(object.objectClass))
        return std::nullopt;
    const ObjectPlacement p = scenario.GetPlacement(object.objectClass, object.index);
    const Vector3 place{p.x, p.y, p.z};
    ObjectSphere sphere{place, kNoModelRadius};
    if (const CModel* model = scenario.GetModel(object.objectClass, object.index)) {
        float b[6];
        model->GetBounds(b);
        const Vector3 low{b[0], b[1], b[2]}, high{b[3], b[4], b[5]};
        const Vector3 centre = place + Turned((low + high) * 0.5f, p);
        const float radius = Length(high - low) * 0.5f;
        if (std::isfinite(radius) && radius > 0 && std::isfinite(Length(centre)))
            sphere = {centre, radius};
    }
    return sphere;
}

CameraPose FramingPose(const ObjectSphere& sphere, Vector3 eye, Vector3 at, float farthest) {
    const float distance = FramingDistance(sphere, farthest);
    return {sphere.centre + BackAndUp(Heading(eye, at), kLookDown) * distance, sphere.centre};
}

CameraPose SeeingPose(const ObjectSphere& sphere, Vector3 eye, Vector3 at, const CBsp* level,
                      float farthest) {
    const CameraPose framing = FramingPose(sphere, eye, at, farthest);
    if (level == nullptr)
        return framing;
    const float distance = FramingDistance(sphere, farthest);
    // Never inside the object, nor so close that it fills more than the view.
    const float closest = std::min(distance, std::max(kMinimumDistance, sphere.radius * 1.2f));
    const Vector3 heading = Heading(eye, at);
    std::vector<Vector3> ways = {BackAndUp(heading, kLookDown), BackAndUp(heading, kFromAbove)};
    for (int turn = 1; turn < kHeadings; ++turn) {
        const float angle = 6.2831853f * static_cast<float>(turn) / kHeadings;
        ways.push_back(BackAndUp(Rotated(heading, angle), kLookDown));
    }
    for (int turn = 1; turn < kHeadings; ++turn) {
        const float angle = 6.2831853f * static_cast<float>(turn) / kHeadings;
        ways.push_back(BackAndUp(Rotated(heading, angle), kFromAbove));
    }
    for (const Vector3& way : ways) {
        // From the object outwards: the first triangle met is the one the camera stays before.
        const auto hit = NearestHit(*level, sphere.centre, way, kSurfaceGap, distance);
        const float reach = hit ? hit->distance - kWallGap : distance;
        if (reach >= closest)
            return {sphere.centre + way * reach, sphere.centre};
    }
    return framing;
}

} // namespace vexlan
