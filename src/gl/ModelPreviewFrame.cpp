/*
 * Keeps an orbit's angles and distance, and draws one model lit and centred from that orbit in the
 * preview's own GL context. A map notice and a new context both reset the geometry cache and the
 * drawer, so no GL object or model address outlives the context or map it was made for.
 */
#include "gl/ModelPreviewFrame.h"

#include <algorithm>
#include <cmath>

#include "gl/GlCore.h"

namespace vexlan {

namespace {
constexpr float kPitchLimit = 89.0f;
constexpr float kZoomStep = 1.2f;
constexpr float kNearest = 0.6f, kFurthest = 20.0f;
} // namespace

void ModelOrbit::Turn(float dx, float dy) {
    // A drag turns the model half a degree per unit. Pitch stops at 89 degrees either way, so the
    // view direction never lines up with the camera's up axis, z.
    yaw -= dx * 0.5f;
    pitch = std::clamp(pitch + dy * 0.5f, -kPitchLimit, kPitchLimit);
}

void ModelOrbit::Zoom(int steps) {
    // Each step divides the distance by 1.2: from 2, one step in gives about 1.67 and one step out
    // gives 2.4. The result stays between 0.6 and 20 model sizes.
    distance =
        std::clamp(distance * std::pow(kZoomStep, static_cast<float>(-steps)), kNearest, kFurthest);
}

CModelPreviewFrame::CModelPreviewFrame(const CDocument& document, ILogSink& log)
    : subscription_(document, *this), programs_(log),
      drawer_(document, programs_, geometry_, shapes_) {}

CModelPreviewFrame::~CModelPreviewFrame() = default;

void CModelPreviewFrame::DocumentChanged(const DocumentChange& change) {
    if (change.MapReplaced()) {
        geometry_.MapReplaced();
        drawer_.MapReplaced();
    }
}

void CModelPreviewFrame::InitialGlState() {
    // Every cache drops what the old context held before the drawer is reset.
    programs_.ContextLost();
    shapes_.ContextLost();
    geometry_.ContextLost();
    drawer_.MapReplaced();
    glClearColor(0.18f, 0.18f, 0.2f, 1.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
}

void CModelPreviewFrame::Draw(const CModel* model, const ModelOrbit& orbit, int width, int height) {
    // Retired geometry is freed here, where this context is current.
    geometry_.Collect();
    glViewport(0, 0, width, height);
    glClearColor(0.18f, 0.18f, 0.2f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (model == nullptr || width <= 0 || height <= 0)
        return;
    float bounds[6];
    model->GetBounds(bounds);
    const Vector3 centre{(bounds[0] + bounds[3]) / 2, (bounds[1] + bounds[4]) / 2,
                         (bounds[2] + bounds[5]) / 2};
    // The 0.01 floor keeps a flat or point-sized box from giving a zero radius and so a zero near
    // plane.
    const float size =
        std::max({bounds[3] - bounds[0], bounds[4] - bounds[1], bounds[5] - bounds[2], 0.01f});
    const float radius = orbit.distance * size;
    // Near and far follow the orbit: a size of 4 at distance 2 gives radius 8, near 0.08 and far
    // 16.
    const Matrix4 projection = PerspectiveMatrix(45.0, static_cast<double>(width) / height,
                                                 radius / 100, radius + 2 * size);
    const float yaw = orbit.yaw * static_cast<float>(M_PI) / 180,
                pitch = orbit.pitch * static_cast<float>(M_PI) / 180;
    CCamera camera;
    // The camera sits on a sphere about the centre: yaw turns it about z and pitch lifts it toward
    // +z.
    camera.Set(centre + Vector3{radius * std::cos(pitch) * std::cos(yaw),
                                radius * std::cos(pitch) * std::sin(yaw), radius * std::sin(pitch)},
               centre, {0, 0, 1});
    FrameView view;
    view.viewProjection = Multiply(projection, camera.LookAtMatrix());
    view.eye = camera.GetPosition();
    drawer_.DrawLit(view, *model, IdentityMatrix(), nullptr);
}

} // namespace vexlan
