#pragma once

#include <cstddef>
#include <cstdint>

namespace vexlan {

// A large buffer of fresh memory for one piece of work, taken from the system in huge pages
// where it offers them: filling it then costs a fault per 2 MB instead of one per 4 KB page.
// Its contents start as zeros; the memory goes back to the system when it is destroyed.
class CScratchBuffer {
public:
    CScratchBuffer() = default;
    ~CScratchBuffer();
    CScratchBuffer(const CScratchBuffer&) = delete;
    CScratchBuffer& operator=(const CScratchBuffer&) = delete;

    // False when the memory cannot be had; a size of 0 always succeeds, with no bytes.
    bool Allocate(size_t size);
    uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

} // namespace vexlan
