#pragma once

#include <QOpenGLWidget>
#include <QTimer>
#include <set>

#include "view/Input.h"

namespace vexlan {

class CSceneFrame;
class CSession;

// The live 3D view: a compatibility-profile GL widget drawing one frame every 50 ms, with the
// keys held tracked from its key events and the mouse handed to the camera and the picker.
class CPerspectiveView : public QOpenGLWidget, public IKeyState, public IViewWindow {
public:
    explicit CPerspectiveView(QWidget* parent = nullptr);
    void Attach(CSession& session, CSceneFrame& frame);

    bool IsHeld(Key key) const override { return held_.count(key) != 0; }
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
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CSession* session_ = nullptr;
    CSceneFrame* frame_ = nullptr;
    QTimer frameTimer_;
    std::set<Key> held_;
};

} // namespace vexlan
