#include "view/HoldAcceleration.h"

namespace vexlan {

namespace {
// The classic loop polls every 50 ms; a pause of twice that starts a new hold.
constexpr double kClassicPoll = 0.05;
constexpr double kPause = 0.1;
} // namespace

float CHoldAcceleration::Next(double& polls) {
    const double sincePrevious = sinceMove_.Elapsed();
    polls = 1.0;
    if (sincePrevious >= kPause) {
        repeats_ = 0;
        current_ = start_;
        held_.Start();
    } else if (smooth_) {
        polls = sincePrevious / kClassicPoll;
        const double held = held_.Elapsed() / kClassicPoll;
        current_ = held > 5 ? start_ + static_cast<float>(held - 5) * increment_ : start_;
    } else {
        ++repeats_;
    }
    if (!smooth_ && repeats_ > 5)
        current_ += increment_;
    if (current_ > maximum_)
        current_ = maximum_;
    return current_;
}

} // namespace vexlan
