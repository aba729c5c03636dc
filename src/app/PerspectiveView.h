#pragma once

#include <QOpenGLWidget>
#include <QTimer>
#include <functional>
#include <optional>
#include <set>

#include "input/PlacementDrag.h"
#include "settings/Settings.h"
#include "view/CameraControl.h"
#include "view/Input.h"

namespace vexlan {

class CSceneFrame;
class CViewInput;

// The live 3D view: an OpenGL 3.3 core-profile widget with the keys held tracked from its key
// events and the mouse handed to the camera and the picker. Every 50 ms, or, with smooth frames,
// at the display's rate while something moves and not at all while nothing does, it polls the
// keys (the camera flies, edit keys become commands) and then draws; drawing only draws.
class CPerspectiveView : public QOpenGLWidget, public IKeyState, public IViewWindow {
public:
    explicit CPerspectiveView(QWidget* parent = nullptr);
    // The document it shows and picks in, the camera the mouse turns, the settings of the far
    // plane, the frame that draws and the keys it polls.
    void Attach(DocumentFace face, CCameraControl& camera, const CSettings& settings,
                CSceneFrame& frame, CViewInput& input);
    void SetSmoothFrames(bool smooth);
    bool SmoothFrames() const { return smooth_; }
    // Runs after every frame (the status shows the frame rate and the camera).
    void SetAfterFrame(std::function<void()> afterFrame) { afterFrame_ = std::move(afterFrame); }
    // Where a click that can pick nothing says why (the window's status bar).
    void SetHint(std::function<void(const QString&)> hint) { hint_ = std::move(hint); }
    // Frames drawn since the view was made.
    int FrameCount() const { return frames_; }
    // Polls the keys once, as a frame's turn of the loop does, and asks for the frame.
    void Advance();
    // The OpenGL driver that draws the view ("llvmpipe (LLVM 15.0.6, 256 bits)"); empty before
    // the view has a context.
    QString RendererName();
    // The polled key a Qt key is, from the controls table; nothing for other keys.
    static std::optional<Key> KeyOf(int qtKey);

    // A key pressed and let go between two polls still counts once as held.
    bool IsHeld(Key key) const override { return held_.count(key) != 0 || tapped_.count(key) != 0; }
    bool IsDown(Key key) const override { return held_.count(key) != 0; }
    bool HasFocus() const override { return hasFocus(); }
    void OuterSize(int& width, int& height) const override;
    void ClientSize(int& width, int& height) const override;
    void WarpCursorToClient(int x, int y) override;

    // Runs `work` with this view's GL context current (texture uploads, picking, deletes).
    template <typename Work> void WithContext(Work work) {
        makeCurrent();
        work();
        doneCurrent();
    }

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // With smooth frames: keeps frames coming while a key is held, and stops them when none is.
    void KeepDrawing();
    // The ray from the eye through a point of the view (logical pixels, as events give them).
    ViewRay RayAt(QPointF point) const;
    // How far one logical pixel reaches at the dragged object.
    float UnitsPerPixelAtDragged() const;
    const CDocument* document_ = nullptr; // none until attached
    IDocumentCommands* commands_ = nullptr;
    CCameraControl* camera_ = nullptr;
    const CSettings* settings_ = nullptr;
    CSceneFrame* frame_ = nullptr;
    CViewInput* input_ = nullptr;
    QTimer frameTimer_;
    std::set<Key> held_;
    std::set<Key> tapped_;
    std::function<void()> afterFrame_;
    std::function<void(const QString&)> hint_;
    bool smooth_ = false;
    int frames_ = 0;
    // A press with the left or middle button that may become a drag of the selected object.
    std::optional<QPointF> pressedAt_;
    DragKind pressedKind_ = DragKind::Slide;
    bool dragged_ = false;
    bool dragTried_ = false;
};

} // namespace vexlan
