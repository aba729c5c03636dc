#pragma once

#include <memory>
#include <optional>

#include "gl/BspDrawer.h"
#include "gl/BspGeometry.h"
#include "gl/FrameView.h"
#include "gl/ModelDrawer.h"
#include "gl/ModelGeometry.h"
#include "gl/ObjectDrawer.h"
#include "gl/PickTarget.h"
#include "gl/Programs.h"
#include "gl/SceneSources.h"
#include "gl/Shapes.h"
#include "view/ClusterVisibility.h"
#include "view/FrameMeter.h"
#include "view/Frustum.h"

namespace vexlan {

// The 3D view's GL work: the projection, one frame (frame time, camera, frustum, the clusters
// seen, scene), the scene pass itself and the left-click pick. It draws what its sources hold and
// changes nothing of them; the frustum and the frame-rate meter are its own. The current GL
// context is the view's. Its GPU copies of BSPs and models follow the document's notices (another
// map, BSP vertices moved).
class CSceneFrame : private IDocumentObserver {
public:
    explicit CSceneFrame(const SceneSources& sources);
    ~CSceneFrame() override;
    CSceneFrame(const CSceneFrame&) = delete;
    CSceneFrame& operator=(const CSceneFrame&) = delete;

    // The initial state of the view's context.
    static void InitialGlState();
    // Viewport and projection for the view's drawing area: 45 degrees, near 0.1, far `far`.
    void ApplyViewSettings(float far);
    // A view just created: its initial state and its projection.
    void Setup(float far);
    // The view's context was replaced, and the GL objects of the old one went with it.
    void ForgetGlObjects();
    // The view's context is current and about to go: its GL objects are given back now.
    void ReleaseGlObjects();
    void Frame();
    void RenderScene();
    // What lies under client point (x, y) (origin top left, device pixels): an object of the edit
    // mode, or a submesh of the shown BSP in "BSP Mesh Info" mode; -1 for nothing. The pixel is
    // read from the ids the pick draws into a framebuffer of its own.
    int Pick(double x, double y);

    // The last frame's matrices (column-major), and which clusters it drew.
    const Matrix4& Projection() const { return projection_; }
    const Matrix4& ViewMatrix() const { return view_; }
    const CClusterVisibility& Clusters() const { return clusters_; }
    // The planes of the frame drawn last, which drawing and picking cull with.
    const CFrustum& Frustum() const { return frustum_; }
    const CFrameMeter& Meter() const { return meter_; }

private:
    void DocumentChanged(const DocumentChange& change) override;
    FrameView ViewOf(const Matrix4& projection) const;
    // The sky first (Lit, and Textured modes when asked), objects, then the shown BSP in the
    // render mode, the Xbox map's model slot 20, and the "Find Coord" marker.
    void DrawScene();
    void DrawIds(const FrameView& view);
    // The scenario's first sky, centred on the camera, behind everything drawn after it.
    void DrawSky(bool lit);
    void DrawMarker(const FrameView& view, Vector3 colour);

    SceneSources sources_;
    CFrustum frustum_;
    CFrameMeter meter_;
    CDocumentSubscription subscription_;
    CPrograms programs_;
    CShapes shapes_;
    CBspGeometryCache bspGeometry_;
    CModelGeometryCache modelGeometry_;
    CModelDrawer models_;
    CBspDrawer bsp_;
    CObjectDrawer objects_;
    CPickTarget pickTarget_;
    CClusterVisibility clusters_;
    CTransparentQueue transparent_;
    // The sky's horizon colour, found once per map (nothing: the sky has none, clear to black).
    std::optional<std::optional<Vector3>> horizon_;
    Matrix4 projection_ = IdentityMatrix();
    Matrix4 view_ = IdentityMatrix();
    int pulse_ = 0;
};

} // namespace vexlan
