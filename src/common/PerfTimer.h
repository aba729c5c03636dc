#pragma once

#include <cstdint>

namespace vexlan {

// The high-resolution counter; injectable so that timing logic is testable without a clock.
class ICounter {
public:
    virtual ~ICounter() = default;
    virtual int64_t Frequency() const = 0;
    virtual int64_t Now() const = 0;
};

// Interval timer: elapsed seconds since the last Start (since counter 0 before the first).
class CPerfTimer {
public:
    explicit CPerfTimer(const ICounter& counter)
        : counter_(counter), frequency_(counter.Frequency()) {}
    void Start() { started_ = counter_.Now(); }
    double Elapsed() const {
        return static_cast<double>(counter_.Now() - started_) / static_cast<double>(frequency_);
    }

private:
    const ICounter& counter_;
    int64_t frequency_;
    int64_t started_ = 0;
};

} // namespace vexlan
