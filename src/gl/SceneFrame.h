#pragma once

#include <cstdint>
#include <vector>

#include "gl/BspDrawer.h"
#include "gl/ModelDrawer.h"
#include "gl/ObjectDrawer.h"
#include "objects/SelectionInfoView.h"
#include "session/Session.h"

namespace vexlan {

// The 3D view's GL work on a session: the projection, one frame (frame time, camera, keys,
// frustum, scene), the scene pass itself and the left-click pick. The current GL context is the
// view's.
class CSceneFrame {
public:
    CSceneFrame(CSession& session, ISelectionInfoView& selectionInfo);

    // The initial state of the view's context.
    static void InitialGlState();
    // Viewport and projection for the view's drawing area: 45 degrees, near 0.1, far `far`.
    void ApplyViewSettings(float far, bool invertMouse);
    // A view just created: its initial state and its projection, mouse look not inverted.
    void Setup(float far);
    // The view's context was replaced (and the display lists of the old one went with it).
    void ForgetGlObjects();
    void Frame();
    void RenderScene();
    // Selects what lies under client point (x, y) (origin top left, device pixels) and shows its
    // Selection Info text.
    void Pick(double x, double y);

private:
    // Objects first, then the current BSP in the render mode, the Xbox map's model slot 20, and
    // the "Find Coord" marker; in the picking form submeshes carry their index as a name.
    void DrawScene(bool picking);
    void DrawMarker();

    CSession& session_;
    ISelectionInfoView& selectionInfo_;
    CModelDrawer models_;
    CBspDrawer bsp_;
    CObjectDrawer objects_;
    int pulse_ = 0;
    std::vector<uint32_t> selectionBuffer_ = std::vector<uint32_t>(512);
};

} // namespace vexlan
