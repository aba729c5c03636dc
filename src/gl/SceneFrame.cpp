#include "gl/SceneFrame.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "gl/PickPass.h"

namespace vexlan {

namespace {
constexpr int kXboxModelSlot = 20;
}

CSceneFrame::CSceneFrame(CSession& session, ISelectionInfoView& selectionInfo)
    : session_(session), selectionInfo_(selectionInfo),
      models_(session.modelManager, session.textureManager),
      bsp_(session.bspManager, session.frustum, session.textureManager),
      objects_(session.objectLayer, session.scenario, session.settings, session.frustum,
               session.perspective, models_) {}

void CSceneFrame::InitialGlState() {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glPointSize(1.0f);
}

void CSceneFrame::ApplyViewSettings(float far, bool invertMouse) {
    session_.perspective.SetInvertMouse(invertMouse);
    int width = 0, height = 0;
    session_.perspective.ClientSize(width, height);
    if (width <= 0 || height <= 0)
        return; // a minimised view keeps its projection
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1, far);
    glMatrixMode(GL_MODELVIEW);
}

void CSceneFrame::Setup(float far) {
    InitialGlState();
    ApplyViewSettings(far, false);
}

void CSceneFrame::ForgetGlObjects() {
    bsp_.ForgetGlObjects();
    models_.ForgetGlObjects();
}

void CSceneFrame::Frame() {
    session_.scene.RecordFrameTime();
    session_.scene.StartFrameTimer();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    CPerspective& perspective = session_.perspective;
    perspective.PollKeyboard();
    perspective.Camera().UpdateStrafe();
    const std::array<float, 16> lookAt = perspective.Camera().LookAtMatrix();
    glMultMatrixf(lookAt.data());
    float projection[16], modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    session_.frustum.Update(projection, modelView);
    RenderScene();
}

void CSceneFrame::RenderScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene(false);
}

void CSceneFrame::DrawScene(bool picking) {
    const MapLayout layout = session_.mapFile.Layout();
    if (layout == MapLayout::None || !session_.scene.DrawingEnabled())
        return;
    objects_.Draw();
    bsp_.Draw(session_.scene.GetRenderMode(), picking);
    const CObjectLayer& layer = session_.objectLayer;
    if (!picking && layer.Mode() == ObjectClass::BspMeshInfo)
        bsp_.DrawOutline(layer.SelectedIndex());
    if (layout == MapLayout::Xbox)
        models_.Draw(session_.modelManager.XboxSlot(kXboxModelSlot));
    DrawMarker();
}

void CSceneFrame::DrawMarker() {
    glPointSize(5.0f);
    if (pulse_ >= 20)
        pulse_ = 0;
    const float c = static_cast<float>(pulse_);
    glColor3f(0, pulse_ < 10 ? c * 0.1f : 1.0f - (c - 10) * 0.1f, 0);
    ++pulse_;
    const Vector3 marker = session_.scene.Marker();
    glBegin(GL_POINTS);
    glVertex3f(marker.x, marker.y, marker.z);
    glEnd();
    glPointSize(1.0f);
}

void CSceneFrame::Pick(double x, double y) {
    CObjectLayer& layer = session_.objectLayer;
    CPickPass pass(x, y, selectionBuffer_);
    if (layer.Mode() == ObjectClass::BspMeshInfo)
        DrawScene(true);
    else
        objects_.Draw(); // objects alone, so that walls do not hide them
    layer.Select(pass.End());
    if (layer.SelectedIndex() >= 0) {
        if (const auto text =
                session_.scenario.SelectionInfoText(layer.Mode(), layer.SelectedIndex()))
            selectionInfo_.SetText(*text);
    }
}

} // namespace vexlan
