/*
 * Keeps the last ten frame times in a ring and turns their sum into an average frame rate.
 */
#include "view/SceneState.h"

namespace vexlan {

void CSceneState::RecordFrameTime() {
    // Wraps the index back to the first slot once ten frames are recorded.
    if (frameIndex_ % 10 == 0)
        frameIndex_ = 0;
    frameTimes_[static_cast<size_t>(frameIndex_)] = static_cast<float>(frameTimer_.Elapsed());
    ++frameIndex_;
}

float CSceneState::GetFrameRate() const {
    float sum = 0;
    for (float time : frameTimes_)
        sum += time;
    // Ten frames over their summed time; a zero sum gives 0, not a division by zero.
    return sum == 0 ? 0.0f : 10.0f / sum;
}

} // namespace vexlan
