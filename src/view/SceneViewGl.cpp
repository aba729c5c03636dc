// The 3D view's GL work: projection, the frame and the scene.
#include <GL/gl.h>
#include <GL/glu.h>

#include "bsp/BspRenderer.h"
#include "view/Frustum.h"
#include "view/SceneView.h"

namespace vexlan {

void CPerspective::InitialGlState() {
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glLineWidth(2.0f);
    glPointSize(1.0f);
}

// The mouse option is stored even when the projection cannot be rebuilt.
void CPerspective::ApplyViewSettings(float far, bool invertMouse) {
    invertMouse_ = invertMouse;
    int width = 0, height = 0;
    window_.ClientSize(width, height);
    // A zero height would make the aspect ratio divide by zero.
    if (width <= 0 || height <= 0)
        return; // a minimised view keeps its projection
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height), 0.1, far);
    // Leaves GL in model-view mode, where Frame and the drawing expect to load their matrices.
    glMatrixMode(GL_MODELVIEW);
}

void CPerspective::Frame() {
    // Recorded before the timer restarts, so each time spans one whole frame.
    renderer_.RecordFrameTime();
    renderer_.StartFrameTimer();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Keys are polled before the look-at matrix is read, so that this frame's camera moves are
    // drawn this frame.
    PollKeyboard();
    camera_.UpdateStrafe();
    const std::array<float, 16> lookAt = camera_.LookAtMatrix();
    glMultMatrixf(lookAt.data());
    float projection[16], modelView[16];
    // Read only after the camera matrix is applied, so the frustum matches what the scene draws.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    frustum_.Update(projection, modelView);
    RenderScene();
}

void CPerspective::RenderScene() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A map version of 5 is drawn by DrawXbox and 7 by DrawPc; any other version only clears the
    // view.
    if (mapVersion_ == 5)
        renderer_.DrawXbox(false);
    else if (mapVersion_ == 7)
        renderer_.DrawPc(false);
}

} // namespace vexlan
