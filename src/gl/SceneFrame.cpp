#include "gl/SceneFrame.h"

#include <algorithm>
#include <cmath>

#include "gl/GlCore.h"
#include "gl/GlState.h"
#include "gl/SkyHorizon.h"
#include "view/ViewRay.h"

namespace vexlan {

namespace {
constexpr int kXboxModelSlot = 20;
constexpr double kNear = 0.1;
// Picking reaches this far, whatever the view's far plane.
constexpr double kPickFar = 100.0;
} // namespace

CSceneFrame::CSceneFrame(const SceneSources& sources)
    : sources_(sources), meter_(sources.clock), subscription_(sources.document, *this),
      programs_(sources.log), models_(sources.document, programs_, modelGeometry_, shapes_),
      bsp_(sources.document, sources.log, programs_, bspGeometry_),
      objects_(sources, models_, programs_, shapes_) {}

CSceneFrame::~CSceneFrame() = default;

void CSceneFrame::DocumentChanged(const DocumentChange& change) {
    if (change.MapReplaced()) {
        horizon_.reset();
        bspGeometry_.MapReplaced();
        modelGeometry_.MapReplaced();
        models_.MapReplaced();
        bsp_.MapReplaced();
        return;
    }
    for (int bsp : change.reshaped)
        bspGeometry_.BspReshaped(bsp);
}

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
    if (width <= 0 || height <= 0)
        return; // a minimised view keeps its projection
    glViewport(0, 0, width, height);
    projection_ = PerspectiveMatrix(
        kViewFieldOfView, static_cast<double>(width) / static_cast<double>(height), kNear, far);
}

void CSceneFrame::Setup(float far) {
    InitialGlState();
    ApplyViewSettings(far);
}

void CSceneFrame::ForgetGlObjects() {
    programs_.ContextLost();
    shapes_.ContextLost();
    bspGeometry_.ContextLost();
    modelGeometry_.ContextLost();
    pickTarget_.ContextLost();
    objects_.ContextLost();
}

void CSceneFrame::ReleaseGlObjects() {
    programs_.Release();
    shapes_.Release();
    bspGeometry_.MapReplaced();
    bspGeometry_.Collect();
    modelGeometry_.MapReplaced();
    modelGeometry_.Collect();
    pickTarget_.Release();
    objects_.Release();
}

FrameView CSceneFrame::ViewOf(const Matrix4& projection) const {
    FrameView view;
    view.viewProjection = Multiply(projection, view_);
    view.eye = sources_.camera.Camera().GetPosition();
    view.frustum = &frustum_;
    view.clusters = &clusters_;
    return view;
}

void CSceneFrame::Frame() {
    meter_.RecordFrameTime();
    meter_.StartFrameTimer();
    view_ = sources_.camera.Camera().LookAtMatrix();
    frustum_.Update(projection_.data(), view_.data());
    RenderScene();
}

void CSceneFrame::RenderScene() {
    bspGeometry_.Collect();
    modelGeometry_.Collect();
    // Where the sky is drawn, what lies below its lower edge is its horizon, not black.
    Vector3 clear{};
    const CModel* sky = sources_.document.Map().Sky();
    if (sky != nullptr && sources_.scene.DrawsSky() && sources_.scene.DrawingEnabled()) {
        if (!horizon_)
            horizon_ = SkyHorizonColour(*sky, sources_.document.Map().Textures());
        clear = horizon_->value_or(Vector3{});
    }
    glClearColor(clear.x, clear.y, clear.z, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawScene();
}

void CSceneFrame::DrawScene() {
    const CDocument& document = sources_.document;
    const MapLayout layout = document.Map().Layout();
    if (layout == MapLayout::None || !sources_.scene.DrawingEnabled())
        return;
    const CBsp* shown = document.Map().Bsps().GetBsp(document.ShownBsp());
    clusters_.Update(shown != nullptr ? &shown->Clusters() : nullptr,
                     sources_.camera.Camera().GetPosition());
    const RenderMode mode = sources_.scene.GetRenderMode();
    const bool lit = mode == RenderMode::Lit;
    if (sources_.scene.DrawsSky())
        DrawSky(lit);
    const FrameView view = ViewOf(projection_);
    objects_.Draw(view, lit ? &transparent_ : nullptr);
    if (lit)
        bsp_.DrawLit(view, transparent_);
    else
        bsp_.Draw(view, mode);
    transparent_.DrawFarToNear();
    if (document.EditMode() == ObjectClass::BspMeshInfo)
        bsp_.DrawOutline(view, document.SelectedIndex());
    if (layout == MapLayout::Xbox) // a slot that holds nothing draws nothing
        models_.Draw(view, document.Map().Models().XboxSlot(kXboxModelSlot), IdentityMatrix());
    const int c = pulse_ >= 20 ? 0 : pulse_;
    pulse_ = c + 1;
    const float level = static_cast<float>(c);
    DrawMarker(view, {0, c < 10 ? level * 0.1f : 1.0f - (level - 10) * 0.1f, 0});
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
    float reach = 1.0f;
    for (float b : bounds)
        reach = std::max(reach, std::abs(b));
    const Matrix4 projection = PerspectiveMatrix(
        kViewFieldOfView, static_cast<double>(width) / height, kNear, 2.0 * std::sqrt(3.0) * reach);
    const FrameView view = ViewOf(projection);
    const Matrix4 centred = TranslationMatrix(view.eye);
    CNoDepth behindEverything;
    if (lit)
        models_.DrawLit(view, *sky, centred, nullptr);
    else
        models_.Draw(view, *sky, centred);
}

void CSceneFrame::DrawMarker(const FrameView& view, Vector3 colour) {
    glPointSize(5.0f);
    const CGlslProgram& program = programs_.Colour();
    program.Set("uMvp",
                Multiply(view.viewProjection, TranslationMatrix(sources_.scene.GetMarker())));
    program.Set("uColour", colour);
    program.Set("uShaded", 0);
    shapes_.Bind();
    shapes_.DrawPoint();
    glBindVertexArray(0);
    glPointSize(1.0f);
}

int CSceneFrame::Pick(double x, double y) {
    int width = 0, height = 0;
    sources_.camera.ClientSize(width, height);
    if (width <= 0 || height <= 0 || !pickTarget_.Begin())
        return -1;
    // The region of the pick target, centred on the pixel under the cursor.
    const int viewport[4] = {0, 0, width, height};
    const double column = std::floor(x) + 0.5;
    const double row = height - 1 - std::floor(y) + 0.5;
    const Matrix4 projection = Multiply(
        PickRegionMatrix(column, row, CPickTarget::kSide, CPickTarget::kSide, viewport),
        PerspectiveMatrix(kViewFieldOfView, static_cast<double>(width) / height, kNear, kPickFar));
    DrawIds(ViewOf(projection));
    uint8_t rgba[4] = {};
    pickTarget_.End(rgba);
    return IdOfPixel(rgba);
}

void CSceneFrame::DrawIds(const FrameView& view) {
    const CDocument& document = sources_.document;
    const MapLayout layout = document.Map().Layout();
    if (layout == MapLayout::None || !sources_.scene.DrawingEnabled())
        return;
    objects_.DrawIds(view);
    if (document.EditMode() != ObjectClass::BspMeshInfo)
        return; // objects alone, so that walls do not hide them
    bsp_.DrawIds(view, sources_.scene.GetRenderMode());
    if (layout == MapLayout::Xbox)
        models_.DrawFlat(view, document.Map().Models().XboxSlot(kXboxModelSlot), IdentityMatrix(),
                         IdColour(-1));
    DrawMarker(view, IdColour(-1));
}

} // namespace vexlan
