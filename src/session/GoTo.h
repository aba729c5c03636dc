#pragma once

#include <optional>

#include "view/ObjectFraming.h"

namespace vexlan {

class CSession;

// Where Go to puts the camera for a placed object: framed as FramingPose frames it, within the
// distance its class is drawn at and the view's far plane, from a place whose line of sight to
// the object meets no triangle of the BSP shown (SeeingPose). Nothing for an object that does not
// exist.
std::optional<CameraPose> GoToPose(const CSession& session, PlacementRef object);

// Puts the session's camera there, looking level with the world's up; false, with the camera
// unchanged, for an object that does not exist.
bool GoToObject(CSession& session, PlacementRef object);

} // namespace vexlan
