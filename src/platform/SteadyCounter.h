#pragma once

#include "common/PerfTimer.h"

namespace vexlan {

// The machine's monotonic high-resolution counter, in nanoseconds.
class CSteadyCounter : public ICounter {
public:
    int64_t Frequency() const override { return 1000000000; }
    int64_t Now() const override;
};

} // namespace vexlan
