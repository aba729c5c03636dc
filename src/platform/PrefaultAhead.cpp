/*
 * Runs one background thread that populates the mapping in 2 MB chunks from its start. The thread
 * checks the stop flag between chunks, and the destructor sets that flag and then joins the
 * thread.
 */
#include "platform/PrefaultAhead.h"

#include <algorithm>
#include <sys/mman.h>

namespace vexlan {

namespace {
constexpr size_t kStep = 2u << 20;
}

CPrefaultAhead::CPrefaultAhead(uint8_t* begin, size_t length) {
#ifdef MADV_POPULATE_WRITE
    thread_ = std::thread([this, begin, length] {
        for (size_t at = 0; at < length && !stop_.load(std::memory_order_relaxed); at += kStep) {
            // The last chunk is clipped, so 5 MB runs as chunks of 2, 2 and 1 MB.
            if (::madvise(begin + at, std::min(kStep, length - at), MADV_POPULATE_WRITE) != 0)
                return; // not on this kernel: the writer faults page by page
        }
    });
#else
    (void)begin, (void)length;
#endif
}

CPrefaultAhead::~CPrefaultAhead() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
}

} // namespace vexlan
