#pragma once

#include "common/Vector3.h"

namespace vexlan {

// The colours of submeshes in the line and point modes: each submesh one step darker in red,
// blue or green in turn, a channel that falls under 0.2 starting again at full.
class CColourCycle {
public:
    void Reset() {
        colour_ = {1, 1, 1};
        counter_ = 0;
    }
    void Next() {
        float* const channels[3] = {&colour_.x, &colour_.z, &colour_.y}; // red, blue, green
        for (float* channel : channels) {
            if (static_cast<double>(*channel) < 0.2)
                *channel = 1;
        }
        *channels[counter_ % 3] -= 0.1f;
        ++counter_;
    }
    Vector3 Current() const { return colour_; }

private:
    Vector3 colour_{1, 1, 1};
    int counter_ = 0;
};

} // namespace vexlan
