#pragma once

#include "input/PlacementDrag.h"
#include "input/PlacementKeys.h"
#include "session/Session.h"

namespace vexlan {

// The keys of the 3D view, polled once a frame before it is drawn: the camera flies, and the
// edit keys become commands on the document. Drawing itself only draws.
class CViewInput {
public:
    explicit CViewInput(CSession& session)
        : session_(session), placementKeys_(session.Shell().counter, session.Shell().keys,
                                            session.Document(), session.Scene()),
          drag_(session.Document()) {}

    void Poll() {
        session_.Camera().Poll();
        placementKeys_.Poll();
    }
    void SetSmoothFrames(bool smooth) {
        session_.Camera().SetSmoothFrames(smooth);
        placementKeys_.SetSmoothMoves(smooth);
    }
    CPlacementKeys& PlacementKeys() { return placementKeys_; }
    // Mouse drags of the selected object in the 3D view.
    CPlacementDrag& Drag() { return drag_; }

private:
    CSession& session_;
    CPlacementKeys placementKeys_;
    CPlacementDrag drag_;
};

} // namespace vexlan
