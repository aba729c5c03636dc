#pragma once

#include <array>
#include <cstddef>

#include "common/PerfTimer.h"

namespace vexlan {

// The frame-rate meter of the 3D view's frame, over the last ten frames drawn one after another:
// the frame's own state, kept beside it.
class CFrameMeter {
public:
    explicit CFrameMeter(const ICounter& counter) : frameTimer_(counter) {}

    void StartFrameTimer() {
        frameTimer_.Start();
        framed_ = true;
    }
    // Takes the time since the last frame; a pause longer than kIdleGap is no frame time (smooth
    // frames draw none while nothing moves) and starts the meter afresh.
    void RecordFrameTime();
    // Frames per second over the frames recorded; 0 before two frames came one after another.
    float GetFrameRate() const;
    // Whether frames are coming: the last began no longer than kIdleGap ago.
    bool FramesComing() const { return framed_ && frameTimer_.Elapsed() <= kIdleGap; }
    static constexpr double kIdleGap = 0.5;

private:
    CPerfTimer frameTimer_;
    std::array<float, 10> frameTimes_{};
    int frameIndex_ = 0;
    int recorded_ = 0;
    bool framed_ = false;
};

} // namespace vexlan
