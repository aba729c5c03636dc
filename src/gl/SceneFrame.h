#pragma once

#include <cstdint>
#include <vector>

#include "gl/BspDrawer.h"
#include "gl/ModelDrawer.h"
#include "gl/ObjectDrawer.h"
#include "gl/SceneSources.h"
#include "view/FrameMeter.h"
#include "view/Frustum.h"

namespace vexlan {

// The 3D view's GL work: the projection, one frame (frame time, camera, frustum, scene), the
// scene pass itself and the left-click pick. It draws what its sources hold and changes nothing
// of them; the frustum and the frame-rate meter are its own. The current GL context is the
// view's.
class CSceneFrame {
public:
    explicit CSceneFrame(const SceneSources& sources);

    // The initial state of the view's context.
    static void InitialGlState();
    // Viewport and projection for the view's drawing area: 45 degrees, near 0.1, far `far`.
    void ApplyViewSettings(float far);
    // A view just created: its initial state and its projection.
    void Setup(float far);
    // The view's context was replaced (and the display lists of the old one went with it).
    void ForgetGlObjects();
    void Frame();
    void RenderScene();
    // What lies under client point (x, y) (origin top left, device pixels): an object of the edit
    // mode, or a submesh of the shown BSP in "BSP Mesh Info" mode; -1 for nothing.
    int Pick(double x, double y);
    // The planes of the frame drawn last, which drawing and picking cull with.
    const CFrustum& Frustum() const { return frustum_; }
    const CFrameMeter& Meter() const { return meter_; }

private:
    // The sky first (Lit, and Textured modes when asked), objects, then the shown BSP in the
    // render mode, the Xbox map's model slot 20, and the "Find Coord" marker; in the picking form
    // submeshes carry their index as a name.
    void DrawScene(bool picking);
    // The scenario's first sky, centred on the camera, behind everything drawn after it.
    void DrawSky(bool lit);
    void DrawMarker();

    SceneSources sources_;
    CFrustum frustum_;
    CFrameMeter meter_;
    CModelDrawer models_;
    CBspDrawer bsp_;
    CObjectDrawer objects_;
    int pulse_ = 0;
    std::vector<uint32_t> selectionBuffer_ = std::vector<uint32_t>(512);
};

} // namespace vexlan
