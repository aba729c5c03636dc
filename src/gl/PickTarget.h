#pragma once

#include <cstdint>

#include "gl/GlObjects.h"

namespace vexlan {

// The framebuffer the pick draws ids into: a small square of colour and depth around the pixel
// under the cursor, so that a pick costs a few pixels, not a frame. While a pass lasts it is
// bound, with its own viewport; the view's framebuffer and viewport come back at the end.
class CPickTarget {
public:
    static constexpr int kSide = 9; // pixels; odd, so that one lies at the centre

    // Binds the target and clears it to "nothing named"; false when it cannot be made.
    bool Begin();
    // Reads the centre pixel (RGBA) and gives the view its framebuffer and viewport back.
    void End(uint8_t rgba[4]);
    void ContextLost();
    void Release() {
        framebuffer_.Reset();
        colour_.Reset();
        depth_.Reset();
    }

private:
    CGlFramebuffer framebuffer_;
    CGlRenderbuffer colour_;
    CGlRenderbuffer depth_;
    int previousDraw_ = 0;
    int previousRead_ = 0;
    int previousViewport_[4] = {};
};

} // namespace vexlan
