#pragma once

namespace vexlan {

// The keys the 3D view polls every frame.
enum class Key {
    W,
    S,
    A,
    D,
    Space,
    Shift,
    Escape,
    Left,
    Right,
    Up,
    Down,
    PageUp,
    PageDown,
    Y,
    P,
    R
};
inline constexpr int kKeyCount = static_cast<int>(Key::R) + 1;

// Which keys are held and whether the 3D view has the keyboard focus. The desktop view fills it
// from its key events; tests and the command-line tool set it directly.
class IKeyState {
public:
    virtual ~IKeyState() = default;
    // Down now, or pressed and let go since the last poll (such a key still counts once).
    virtual bool IsHeld(Key key) const = 0;
    // Down now: a hold of keys ends when none of them is.
    virtual bool IsDown(Key key) const { return IsHeld(key); }
    virtual bool HasFocus() const = 0;
};

// The window around the 3D view, for the cursor warp of look mode.
class IViewWindow {
public:
    virtual ~IViewWindow() = default;
    virtual void OuterSize(int& width, int& height) const = 0;
    virtual void ClientSize(int& width, int& height) const = 0;
    virtual void WarpCursorToClient(int x, int y) = 0;
};

// No keys, no focus, a fixed size: for drawing without a window.
class CNoInput : public IKeyState, public IViewWindow {
public:
    CNoInput(int width, int height) : width_(width), height_(height) {}
    bool IsHeld(Key) const override { return false; }
    bool HasFocus() const override { return false; }
    void OuterSize(int& width, int& height) const override { ClientSize(width, height); }
    void ClientSize(int& width, int& height) const override {
        width = width_;
        height = height_;
    }
    void WarpCursorToClient(int, int) override {}
    void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    int width_;
    int height_;
};

} // namespace vexlan
