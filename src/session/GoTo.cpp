#include "session/GoTo.h"

#include <algorithm>

#include "session/Session.h"

namespace vexlan {

namespace {
constexpr float kWithinDrawing = 0.9f; // of the class's draw distance and the far plane
} // namespace

std::optional<CameraPose> GoToPose(const CSession& session, PlacementRef object) {
    const CLoadedMap& map = session.Map();
    const auto sphere = SphereOf(map.Scenario(), object);
    if (!sphere)
        return std::nullopt;
    const CSettings& settings = session.Settings();
    const float farthest = kWithinDrawing * std::min(settings.GetDrawDistance(object.objectClass),
                                                     settings.GetOverallDrawDistance());
    const CCamera& camera = session.Camera().Camera();
    return SeeingPose(*sphere, camera.GetPosition(), camera.GetViewPoint(),
                      map.Bsps().GetBsp(session.Document().ShownBsp()), farthest);
}

bool GoToObject(CSession& session, PlacementRef object) {
    const auto pose = GoToPose(session, object);
    if (!pose)
        return false;
    session.Camera().Camera().Set(pose->eye, pose->at, {0, 0, 1});
    return true;
}

} // namespace vexlan
