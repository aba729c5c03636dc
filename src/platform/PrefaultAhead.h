#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace vexlan {

// Makes the pages of a writable file mapping (from a page boundary) ready on another thread, from
// the start on, while the caller fills the mapping in order: the kernel's work for each page
// (finding and clearing it in the page cache) runs on a second core ahead of the writer instead
// of in a fault under it. Where the kernel cannot populate ranges, the writer's faults do it.
class CPrefaultAhead {
public:
    CPrefaultAhead(uint8_t* begin, size_t length);
    ~CPrefaultAhead(); // stops where it is and waits for the thread
    CPrefaultAhead(const CPrefaultAhead&) = delete;
    CPrefaultAhead& operator=(const CPrefaultAhead&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace vexlan
