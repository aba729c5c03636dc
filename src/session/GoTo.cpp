/*
 * Computes where Go to puts the camera from the placement's bounding sphere, a distance cap taken
 * from the draw settings, and the shown BSP for SeeingPose.
 */
#include "session/GoTo.h"

#include <algorithm>

namespace vexlan {

namespace {
constexpr float kWithinDrawing = 0.9f; // of the class's draw distance and the far plane
} // namespace

std::optional<CameraPose> GoToPose(const CDocument& document, const CSettings& settings,
                                   const CCamera& camera, PlacementRef object) {
    const CLoadedMap& map = document.Map();
    const auto sphere = SphereOf(map.Scenario(), object);
    if (!sphere)
        return std::nullopt;
    // Example: a class distance of 500 and an overall distance of 300 give 0.9 × 300 = 270.
    const float farthest = kWithinDrawing * std::min(settings.GetDrawDistance(object.objectClass),
                                                     settings.GetOverallDrawDistance());
    return SeeingPose(*sphere, camera.GetPosition(), camera.GetViewPoint(),
                      map.Bsps().GetBsp(document.ShownBsp()), farthest);
}

bool GoToObject(const CDocument& document, const CSettings& settings, CCamera& camera,
                PlacementRef object) {
    const auto pose = GoToPose(document, settings, camera, object);
    if (!pose)
        return false;
    // World up is +Z.
    camera.Set(pose->eye, pose->at, {0, 0, 1});
    return true;
}

void LookAtShownBsp(const CDocument& document, CCameraControl& camera) {
    // Uses the centroid of the BSP the document shows, not the first one.
    camera.LookAt(document.Map().Bsps().GetCentroid(document.ShownBsp()));
}

} // namespace vexlan
