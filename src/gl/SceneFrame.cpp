/*
 * Draws the 3D view with fixed-function GL. Setup sets the context's initial state and projection;
 * the projection then stays until ApplyViewSettings runs again. Each Frame loads the camera's
 * look-at matrix, rebuilds the frustum from GL's current matrices, then clears and draws the
 * scene. The BSP and object drawers are given frustum_ and cull with it, so it must be updated
 * before they draw. Pick draws through the same scene code inside a pick pass, with the sky,
 * outline and marker left out.
 */
#include "gl/SceneFrame.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

#include "gl/PickPass.h"
#include "view/ViewRay.h"

namespace vexlan {

namespace {
constexpr int kXboxModelSlot = 20;
}

// Members are built in declaration order, so frustum_ and models_ already exist when bsp_ and
// objects_ are given them.
CSceneFrame::CSceneFrame(const SceneSources& sources)
    : sources_(sources), meter_(sources.clock), models_(sources.document),
      bsp_(sources.document, frustum_, sources.log), objects_(sources, frustum_, models_) {}

void CSceneFrame::InitialGlState() {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glPointSize(1.0f);
}

void CSceneFrame::ApplyViewSettings(float far) {
    int width = 0, height = 0;
    sources_.camera.ClientSize(width, height);
    // A zero height would make the aspect ratio below divide by zero.
    if (width <= 0 || height <= 0)
        return; // a minimised view keeps its projection
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio follows the client area: an 800 by 600 view gives 1.333.
    gluPerspective(kViewFieldOfView, static_cast<double>(width) / static_cast<double>(height), 0.1,
                   far);
    glMatrixMode(GL_MODELVIEW);
}

void CSceneFrame::Setup(float far) {
    InitialGlState();
    ApplyViewSettings(far);
}

void CSceneFrame::ForgetGlObjects() {
    bsp_.ForgetGlObjects();
    models_.ForgetGlObjects();
}

void CSceneFrame::Frame() {
    meter_.RecordFrameTime();
    meter_.StartFrameTimer();
    glMatrixMode(GL_MODELVIEW);
    // Starting from identity keeps camera matrices from piling up across frames.
    glLoadIdentity();
    const std::array<float, 16> lookAt = sources_.camera.Camera().LookAtMatrix();
    glMultMatrixf(lookAt.data());
    float projection[16], modelView[16];
    // The frustum is read back after the look-at is applied, so culling matches this frame's
    // camera and the projection last set by ApplyViewSettings.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    frustum_.Update(projection, modelView);
    RenderScene();
}

void CSceneFrame::RenderScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(false);
}

void CSceneFrame::DrawScene(bool picking) {
    const CDocument& document = sources_.document;
    const MapLayout layout = document.Map().Layout();
    if (layout == MapLayout::None || !sources_.scene.DrawingEnabled())
        return;
    const RenderMode mode = sources_.scene.GetRenderMode();
    // Picking is never lit, whatever the render mode.
    const bool lit = mode == RenderMode::Lit && !picking;
    // The sky is left out of picking so that it can never be the thing picked.
    if (!picking && sources_.scene.DrawsSky())
        DrawSky(mode == RenderMode::Lit);
    objects_.Draw();
    if (lit)
        bsp_.DrawLit(sources_.camera.Camera().GetPosition());
    else
        bsp_.Draw(mode, picking);
    // The selected submesh's outline is only shown, never picked.
    if (!picking && document.EditMode() == ObjectClass::BspMeshInfo)
        bsp_.DrawOutline(document.SelectedIndex());
    if (layout == MapLayout::Xbox)
        models_.Draw(document.Map().Models().XboxSlot(kXboxModelSlot));
    DrawMarker();
}

// The sky model is far larger than any draw distance: it gets a projection of its own that
// reaches past it, and, seen from its centre without depth, it lies behind all that follows.
void CSceneFrame::DrawSky(bool lit) {
    const CModel* sky = sources_.document.Map().Sky();
    int width = 0, height = 0;
    sources_.camera.ClientSize(width, height);
    if (sky == nullptr || width <= 0 || height <= 0)
        return;
    float bounds[6];
    sky->GetBounds(bounds);
    // Reach is the largest absolute bound, at least 1. A corner of a cube of half-side reach lies
    // √3·reach from its centre, and the far plane goes at twice that: for reach 500 it is about
    // 1732.
    float reach = 1.0f;
    for (float b : bounds)
        reach = std::max(reach, std::abs(b));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1,
                   2.0 * std::sqrt(3.0) * reach);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Vector3 eye = sources_.camera.Camera().GetPosition();
    // Moving the model to the eye keeps the sky centred on the camera, so it never comes nearer as
    // the camera flies.
    glTranslatef(eye.x, eye.y, eye.z);
    // The enable and depth bits are saved so that the depth test and depth writes return for the
    // rest of the scene.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    models_.Draw(*sky, lit);
    glPopAttrib();
    glPopMatrix();
    // Matrices are popped in the reverse order of their pushes, leaving model-view as the current
    // mode, as DrawScene expects.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void CSceneFrame::DrawMarker() {
    glPointSize(5.0f);
    // pulse_ cycles through 0 to 19, one step per drawn frame. Green rises from 0 to 0.9 over the
    // first ten steps, then falls from 1.0 to 0.1: at pulse 13 it is 0.7.
    if (pulse_ >= 20)
        pulse_ = 0;
    const float c = static_cast<float>(pulse_);
    glColor3f(0, pulse_ < 10 ? c * 0.1f : 1.0f - (c - 10) * 0.1f, 0);
    ++pulse_;
    const Vector3 marker = sources_.scene.GetMarker();
    glBegin(GL_POINTS);
    glVertex3f(marker.x, marker.y, marker.z);
    glEnd();
    // Restores the point size set by InitialGlState.
    glPointSize(1.0f);
}

int CSceneFrame::Pick(double x, double y) {
    // The pass is set up before anything is drawn, and End gives what was hit.
    CPickPass pass(x, y, selectionBuffer_);
    if (sources_.document.EditMode() == ObjectClass::BspMeshInfo)
        DrawScene(true);
    else
        objects_.Draw(); // objects alone, so that walls do not hide them
    return pass.End();
}

} // namespace vexlan
