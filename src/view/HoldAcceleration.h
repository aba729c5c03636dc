#pragma once

#include "common/PerfTimer.h"

namespace vexlan {

// How far a held key moves things each poll: `start` at first; after six quick polls it grows by
// `increment` a poll up to `maximum`; a pause of 0.1 s drops it back. The classic loop polls
// every 50 ms. With smooth polls (frames at the display's rate) the same curve runs in time and
// each poll counts for the time since the previous move, so that a second of holding covers the
// same ground at any frame rate; the first poll of a hold counts as one whole classic poll, so a
// short tap still moves. The camera and the edit keys both move this way.
class CHoldAcceleration {
public:
    CHoldAcceleration(const ICounter& counter, float start, float increment, float maximum)
        : sinceMove_(counter), held_(counter), start_(start), increment_(increment),
          maximum_(maximum), current_(start) {
        sinceMove_.Start();
        held_.Start();
    }

    // This poll's step, and in `polls` how many classic polls it stands for.
    float Next(double& polls);
    // Something moved by the step: the next poll counts from now.
    void Moved() { sinceMove_.Start(); }
    void SetSmooth(bool smooth) { smooth_ = smooth; }
    void SetIncrement(float increment) { increment_ = increment; }
    // The maximum, and the step as it now is.
    void SetRange(float maximum, float current) {
        maximum_ = maximum;
        current_ = current;
    }
    float Current() const { return current_; }
    bool Smooth() const { return smooth_; }

private:
    CPerfTimer sinceMove_;
    CPerfTimer held_;
    float start_;
    float increment_;
    float maximum_;
    float current_;
    int repeats_ = 0;
    bool smooth_ = false;
};

} // namespace vexlan
