#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/Outcome.h"

namespace vexlan {

// An OpenGL 3.3 core-profile context without any window: EGL on the surfaceless
// platform, drawing into an off-screen framebuffer of RGBA colour and 16-bit depth.
class CHeadlessGl {
public:
    CHeadlessGl() = default;
    ~CHeadlessGl();
    CHeadlessGl(const CHeadlessGl&) = delete;
    CHeadlessGl& operator=(const CHeadlessGl&) = delete;

    // Which OpenGL 3.3 profile: the renderer needs only the core one; the compatibility profile
    // also runs the fixed-function reference draws some benchmarks set the renderer against.
    enum class Profile { Core, Compatibility };
    // Creates the context, makes it current and binds a framebuffer of the given size; a failure
    // says what was missing.
    Outcome Create(int width, int height, Profile profile = Profile::Core);
    bool Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // The framebuffer as RGBA bytes, top row first.
    std::vector<uint8_t> ReadPixels() const;

private:
    void DestroyFramebuffer();
    void* display_ = nullptr;
    void* context_ = nullptr;
    uint32_t framebuffer_ = 0;
    uint32_t colour_ = 0;
    uint32_t depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace vexlan
