#pragma once

#include <cstdint>

#include "session/Document.h"
#include "view/HoldAcceleration.h"
#include "view/Input.h"
#include "view/SceneState.h"

namespace vexlan {

// The object edit keys of the 3D view, as commands on the document: the arrows move the selected
// object along x and y, Page Up and Page Down along z, Y, P and R turn it (with Shift, the other
// way). A hold of these keys is one step of the history, however many polls it lasts and
// whatever panes are open; it ends when none of them is down.
class CPlacementKeys {
public:
    CPlacementKeys(const ICounter& counter, IKeyState& keys, const CDocument& document,
                   IDocumentCommands& commands, CSceneState& scene)
        : step_(counter, 0.01f, 0.05f, 0.5f), keys_(keys), document_(document), commands_(commands),
          scene_(scene) {
        SetTranslateRate(0.5f);
    }

    void Poll();
    // The Edit page's "Translate Rate": the fastest step of a hold.
    void SetTranslateRate(float rate) { step_.SetRange(rate, rate * 0.1f); }
    // Moves scaled by the time between polls, for frames at any rate.
    void SetSmoothMoves(bool smooth) { step_.SetSmooth(smooth); }
    float CurrentStep() const { return step_.Current(); }

private:
    bool AnyMoveKeyDown() const;

    CHoldAcceleration step_;
    IKeyState& keys_;
    const CDocument& document_;
    IDocumentCommands& commands_;
    CSceneState& scene_;
    uint64_t gesture_ = 0; // of the hold under way; 0 between holds
};

} // namespace vexlan
