#include "gl/ModelPreviewFrame.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <algorithm>
#include <cmath>

namespace vexlan {

namespace {
constexpr float kPitchLimit = 89.0f;
constexpr float kZoomStep = 1.2f;
constexpr float kNearest = 0.6f, kFurthest = 20.0f;
} // namespace

void ModelOrbit::Turn(float dx, float dy) {
    yaw -= dx * 0.5f;
    pitch = std::clamp(pitch + dy * 0.5f, -kPitchLimit, kPitchLimit);
}

void ModelOrbit::Zoom(int steps) {
    distance =
        std::clamp(distance * std::pow(kZoomStep, static_cast<float>(-steps)), kNearest, kFurthest);
}

void CModelPreviewFrame::InitialGlState() {
    drawer_.ForgetGlObjects();
    glClearColor(0.18f, 0.18f, 0.2f, 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
}

void CModelPreviewFrame::Draw(const CModel* model, const ModelOrbit& orbit, int width,
                              int height) const {
    glViewport(0, 0, width, height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (model == nullptr || width <= 0 || height <= 0)
        return;
    float bounds[6];
    model->GetBounds(bounds);
    const float cx = (bounds[0] + bounds[3]) / 2, cy = (bounds[1] + bounds[4]) / 2,
                cz = (bounds[2] + bounds[5]) / 2;
    const float size =
        std::max({bounds[3] - bounds[0], bounds[4] - bounds[1], bounds[5] - bounds[2], 0.01f});
    const float radius = orbit.distance * size;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, radius / 100, radius + 2 * size);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float yaw = orbit.yaw * static_cast<float>(M_PI) / 180,
                pitch = orbit.pitch * static_cast<float>(M_PI) / 180;
    gluLookAt(cx + radius * std::cos(pitch) * std::cos(yaw),
              cy + radius * std::cos(pitch) * std::sin(yaw), cz + radius * std::sin(pitch), cx, cy,
              cz, 0, 0, 1);
    drawer_.Draw(*model, true);
}

} // namespace vexlan
