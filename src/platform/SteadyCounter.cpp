/*
 * Reads CLOCK_MONOTONIC, which clock changes do not move, as one nanosecond count.
 */
#include "platform/SteadyCounter.h"

#include <time.h>

namespace vexlan {

int64_t CSteadyCounter::Now() const {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace vexlan
