#pragma once

#include "input/PlacementDrag.h"
#include "input/PlacementKeys.h"
#include "view/CameraControl.h"

namespace vexlan {

// The keys of the 3D view, polled once a frame before it is drawn: the camera flies, and the
// edit keys become commands on the document. Drawing itself only draws.
class CViewInput {
public:
    CViewInput(const ICounter& counter, IKeyState& keys, CCameraControl& camera, CSceneState& scene,
               const CDocument& document, IDocumentCommands& commands)
        : camera_(camera), placementKeys_(counter, keys, document, commands, scene),
          drag_(document, commands) {}

    void Poll() {
        camera_.Poll();
        placementKeys_.Poll();
    }
    void SetSmoothFrames(bool smooth) {
        camera_.SetSmoothFrames(smooth);
        placementKeys_.SetSmoothMoves(smooth);
    }
    CPlacementKeys& PlacementKeys() { return placementKeys_; }
    // Mouse drags of the selected object in the 3D view.
    CPlacementDrag& Drag() { return drag_; }

private:
    CCameraControl& camera_;
    CPlacementKeys placementKeys_;
    CPlacementDrag drag_;
};

} // namespace vexlan
