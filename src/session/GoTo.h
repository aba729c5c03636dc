#pragma once

#include <optional>

#include "session/Document.h"
#include "settings/Settings.h"
#include "view/CameraControl.h"
#include "view/ObjectFraming.h"

namespace vexlan {

// Where Go to puts the camera for a placed object of the document: framed as FramingPose frames
// it, within the distance its class is drawn at and the view's far plane, from a place whose line
// of sight to the object meets no triangle of the BSP shown (SeeingPose). Nothing for an object
// that does not exist.
std::optional<CameraPose> GoToPose(const CDocument& document, const CSettings& settings,
                                   const CCamera& camera, PlacementRef object);

// Puts the camera there, looking level with the world's up; false, with the camera unchanged,
// for an object that does not exist.
bool GoToObject(const CDocument& document, const CSettings& settings, CCamera& camera,
                PlacementRef object);

// The camera where it goes for a newly shown level: looking at the shown BSP's centre.
void LookAtShownBsp(const CDocument& document, CCameraControl& camera);

} // namespace vexlan
