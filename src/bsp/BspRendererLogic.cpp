// The colour cycle and the frame-rate meter: plain arithmetic, no GL.
#include "bsp/BspRenderer.h"

namespace vexlan {

void CBspRenderer::ResetColours() {
    colour_ = {1, 1, 1};
    colourCounter_ = 0;
}

void CBspRenderer::NextColour() {
    // Dims one channel by 0.1 per call in turn: red, then blue, then green. Any channel below 0.2
    // first goes back to 1. The first three calls give (0.9, 1, 1), (0.9, 1, 0.9) and (0.9, 0.9,
    // 0.9).
    float* const channels[3] = {&colour_.x, &colour_.z, &colour_.y}; // red, blue, green
    for (float* channel : channels) {
        if (static_cast<double>(*channel) < 0.2)
            *channel = 1;
    }
    *channels[colourCounter_ % 3] -= 0.1f;
    ++colourCounter_;
}

void CBspRenderer::RecordFrameTime() {
    // Wraps to slot 0 after the tenth slot.
    if (frameIndex_ % 10 == 0)
        frameIndex_ = 0;
    frameTimes_[static_cast<size_t>(frameIndex_)] = static_cast<float>(frameTimer_.Elapsed());
    ++frameIndex_;
}

float CBspRenderer::GetFrameRate() const {
    float sum = 0;
    for (float time : frameTimes_)
        sum += time;
    // Ten frames over their summed time. Before any frame time is recorded the sum is zero, and
    // the rate reads 0.
    return sum == 0 ? 0.0f : 10.0f / sum;
}

} // namespace vexlan
