/*
 * Keeps the last ten frame times in a ring; the rate is the count recorded divided by their sum.
 */
#include "view/FrameMeter.h"

namespace vexlan {

void CFrameMeter::RecordFrameTime() {
    const double elapsed = frameTimer_.Elapsed();
    // The first frame, or one after a pause, only clears the ring.
    if (!framed_ || elapsed > kIdleGap) {
        frameTimes_ = {};
        frameIndex_ = 0;
        recorded_ = 0;
        return;
    }
    if (frameIndex_ % 10 == 0)
        frameIndex_ = 0;
    frameTimes_[static_cast<std::size_t>(frameIndex_)] = static_cast<float>(elapsed);
    ++frameIndex_;
    if (recorded_ < static_cast<int>(frameTimes_.size()))
        ++recorded_;
}

float CFrameMeter::GetFrameRate() const {
    float sum = 0;
    for (float time : frameTimes_)
        sum += time;
    return sum <= 0 ? 0.0f : static_cast<float>(recorded_) / sum;
}

} // namespace vexlan
