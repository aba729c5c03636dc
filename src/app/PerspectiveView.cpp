#include "app/PerspectiveView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QSurfaceFormat>
#include <cmath>
#include <map>

#include "gl/SceneFrame.h"
#include "input/ViewInput.h"
#include "view/Controls.h"
#include "view/ViewRay.h"

namespace vexlan {

namespace {

// The Qt key of each key the view polls.
int QtKeyOf(Key key) {
    switch (key) {
    case Key::W:
        return Qt::Key_W;
    case Key::S:
        return Qt::Key_S;
    case Key::A:
        return Qt::Key_A;
    case Key::D:
        return Qt::Key_D;
    case Key::Space:
        return Qt::Key_Space;
    case Key::Shift:
        return Qt::Key_Shift;
    case Key::Escape:
        return Qt::Key_Escape;
    case Key::Left:
        return Qt::Key_Left;
    case Key::Right:
        return Qt::Key_Right;
    case Key::Up:
        return Qt::Key_Up;
    case Key::Down:
        return Qt::Key_Down;
    case Key::PageUp:
        return Qt::Key_PageUp;
    case Key::PageDown:
        return Qt::Key_PageDown;
    case Key::Y:
        return Qt::Key_Y;
    case Key::P:
        return Qt::Key_P;
    case Key::R:
        return Qt::Key_R;
    }
    return 0;
}

} // namespace

std::optional<Key> CPerspectiveView::KeyOf(int qtKey) {
    // The keys the controls table names, and only those: Help > Controls lists what is polled.
    static const std::map<int, Key> keys = [] {
        std::map<int, Key> table;
        for (const Control& control : kControls) {
            if (control.key)
                table[QtKeyOf(*control.key)] = *control.key;
        }
        return table;
    }();
    const auto found = keys.find(qtKey);
    return found == keys.end() ? std::nullopt : std::optional(found->second);
}

CPerspectiveView::CPerspectiveView(QWidget* parent) : QOpenGLWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    frameTimer_.setInterval(50);
    connect(&frameTimer_, &QTimer::timeout, this, [this] { Advance(); });
}

void CPerspectiveView::Attach(DocumentFace face, CCameraControl& camera, const CSettings& settings,
                              CSceneFrame& frame, CViewInput& input) {
    document_ = &face.document;
    commands_ = &face.commands;
    camera_ = &camera;
    settings_ = &settings;
    frame_ = &frame;
    input_ = &input;
    SetSmoothFrames(smooth_);
}

void CPerspectiveView::Advance() {
    if (input_ != nullptr)
        input_->Poll();
    tapped_.clear(); // polled once
    update();
    KeepDrawing();
}

void CPerspectiveView::SetSmoothFrames(bool smooth) {
    smooth_ = smooth;
    if (input_ != nullptr)
        input_->SetSmoothFrames(smooth);
    frameTimer_.stop();
    if (!smooth) {
        frameTimer_.setTimerType(Qt::CoarseTimer);
        frameTimer_.setInterval(50); // the classic loop: a frame every 50 ms, moving or not
        frameTimer_.start();
        return;
    }
    const double rate = screen() != nullptr ? screen()->refreshRate() : 60.0;
    frameTimer_.setTimerType(Qt::PreciseTimer);
    frameTimer_.setInterval(std::max(1, qRound(1000.0 / (rate > 1.0 ? rate : 60.0))));
    update();
    KeepDrawing();
}

void CPerspectiveView::KeepDrawing() {
    if (!smooth_)
        return;
    if (held_.empty() && tapped_.empty())
        frameTimer_.stop();
    else if (!frameTimer_.isActive())
        frameTimer_.start();
}

QString CPerspectiveView::RendererName() {
    if (context() == nullptr || !context()->isValid())
        return {};
    QString name;
    WithContext([&] {
        const auto* text = context()->functions()->glGetString(GL_RENDERER);
        name = text != nullptr ? QString::fromLatin1(reinterpret_cast<const char*>(text)) : "";
    });
    return name;
}

void CPerspectiveView::OuterSize(int& width, int& height) const {
    width = frameGeometry().width();
    height = frameGeometry().height();
}

void CPerspectiveView::ClientSize(int& width, int& height) const {
    // The framebuffer's own size in device pixels, rounded as Qt rounds it: truncating instead
    // leaves a column or row undrawn at fractional scale factors such as 1.5.
    const QSize device = size() * devicePixelRatio();
    width = device.width();
    height = device.height();
}

void CPerspectiveView::WarpCursorToClient(int x, int y) {
    QCursor::setPos(mapToGlobal(QPoint(x, y)));
}

void CPerspectiveView::initializeGL() {
    // The renderer needs OpenGL 3.3: an older driver gives a context it cannot draw with.
    const QSurfaceFormat format = context() != nullptr ? context()->format() : QSurfaceFormat();
    if (context() == nullptr || !context()->isValid() || format.version() < qMakePair(3, 3)) {
        QMessageBox box(QMessageBox::Critical, "Init Error!", "Error setting up OpenGL!",
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    CSceneFrame::InitialGlState();
    if (frame_ != nullptr) // a context made anew has none of the old one's buffers and programs
        frame_->ForgetGlObjects();
}

void CPerspectiveView::resizeGL(int width, int height) {
    if (document_ == nullptr || width <= 0 || height <= 0 || isMinimized())
        return;
    frame_->ApplyViewSettings(settings_->GetOverallDrawDistance());
}

void CPerspectiveView::paintGL() {
    if (frame_ == nullptr)
        return;
    frame_->Frame();
    ++frames_;
    if (afterFrame_)
        afterFrame_();
}

void CPerspectiveView::keyPressEvent(QKeyEvent* event) {
    // Keys pressed for a shortcut (Shift of Ctrl+Shift+Z) do not fly the camera.
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (const auto key = shortcut ? std::nullopt : KeyOf(event->key())) {
        held_.insert(*key);
        tapped_.insert(*key);
        if (smooth_ && !event->isAutoRepeat())
            Advance(); // the first step at once, not a frame later
        KeepDrawing();
    }
    QOpenGLWidget::keyPressEvent(event);
}

void CPerspectiveView::keyReleaseEvent(QKeyEvent* event) {
    if (event->isAutoRepeat())
        return;
    if (const auto key = KeyOf(event->key())) {
        held_.erase(*key);
        if (smooth_)
            Advance(); // one more poll, which ends the hold the key made
    }
    QOpenGLWidget::keyReleaseEvent(event);
}

void CPerspectiveView::focusOutEvent(QFocusEvent* event) {
    held_.clear(); // keys released elsewhere never reach us
    tapped_.clear();
    if (smooth_)
        Advance();
    QOpenGLWidget::focusOutEvent(event);
}

void CPerspectiveView::focusInEvent(QFocusEvent* event) {
    if (smooth_)
        update();
    QOpenGLWidget::focusInEvent(event);
}

ViewRay CPerspectiveView::RayAt(QPointF point) const {
    const CCamera& camera = camera_->Camera();
    int width = 0, height = 0;
    ClientSize(width, height);
    const double ratio = devicePixelRatioF();
    return {camera.GetPosition(),
            RayThroughPoint(camera, point.x() * ratio, point.y() * ratio, width, height)};
}

float CPerspectiveView::UnitsPerPixelAtDragged() const {
    const auto object = input_->Drag().Object();
    if (!object || height() <= 0)
        return 0.0f;
    const ObjectPlacement p =
        document_->Map().Scenario().GetPlacement(object->objectClass, object->index);
    const float distance = Length(Vector3{p.x, p.y, p.z} - camera_->Camera().GetPosition());
    const float tanHalf = std::tan(kViewFieldOfView * 0.5f * 3.14159265f / 180.0f);
    return std::max(distance, 1.0f) * 2.0f * tanHalf / static_cast<float>(height());
}

// Left: slide the selected object over the ground; with Shift turn it, with Alt (or the middle
// button) lift it. A press that does not move far enough stays a click, which picks.
void CPerspectiveView::mousePressEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    if (document_ != nullptr && (button == Qt::LeftButton || button == Qt::MiddleButton)) {
        pressedAt_ = event->position();
        dragged_ = false;
        dragTried_ = false;
        pressedKind_ = button == Qt::MiddleButton               ? DragKind::Lift
                       : event->modifiers() & Qt::ShiftModifier ? DragKind::Turn
                       : event->modifiers() & Qt::AltModifier   ? DragKind::Lift
                                                                : DragKind::Slide;
    }
    QOpenGLWidget::mousePressEvent(event);
}

void CPerspectiveView::mouseMoveEvent(QMouseEvent* event) {
    if (document_ == nullptr)
        return;
    if (pressedAt_ && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        CPlacementDrag& drag = input_->Drag();
        const QPointF travel = event->position() - *pressedAt_;
        if (!dragTried_ && travel.manhattanLength() >= QApplication::startDragDistance()) {
            dragTried_ = true; // once per press: with nothing selected it stays a click
            dragged_ =
                drag.Begin(pressedKind_, RayAt(*pressedAt_), pressedAt_->x(), pressedAt_->y());
        }
        if (drag.Active()) {
            drag.Move(RayAt(event->position()), event->position().x(), event->position().y(),
                      UnitsPerPixelAtDragged());
            return; // drawn anew when the document says so
        }
    }
    CCameraControl& camera = *camera_;
    const bool turning = (event->buttons() & Qt::RightButton) || camera.LookMode();
    camera.MouseMove(event->buttons() & Qt::RightButton, event->pos().x(), event->pos().y());
    if (smooth_ && turning)
        update();
}

void CPerspectiveView::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasDrag = dragged_;
    if (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) {
        pressedAt_.reset();
        dragged_ = false;
        dragTried_ = false;
        if (input_ != nullptr)
            input_->Drag().End(); // the drag was one step; the next starts another
    }
    const bool picks =
        document_ != nullptr && document_->IsOpen() && document_->EditMode() != ObjectClass::None;
    if (!picks && event->button() == Qt::LeftButton && !wasDrag && document_ != nullptr &&
        document_->IsOpen() && hint_)
        hint_("Mode None picks nothing: choose a mode on the Edit page, or a row of the "
              "Placements pane, to select objects.");
    if (frame_ != nullptr && event->button() == Qt::LeftButton && !wasDrag) {
        const double ratio = devicePixelRatioF();
        int picked = -1;
        WithContext([&] {
            picked = frame_->Pick(event->position().x() * ratio, event->position().y() * ratio);
        });
        commands_->Select(picked); // drawn anew when the document says so
    }
    QOpenGLWidget::mouseReleaseEvent(event);
}

void CPerspectiveView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (document_ != nullptr && event->button() == Qt::RightButton)
        camera_->RightDoubleClick();
    update();
    QOpenGLWidget::mouseDoubleClickEvent(event);
}

} // namespace vexlan
