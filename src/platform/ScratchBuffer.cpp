/*
 * Allocate gives back any earlier memory and maps fresh anonymous private memory, which reads as
 * zeros, with a huge-page hint. The destructor unmaps it.
 */
#include "platform/ScratchBuffer.h"

#include <sys/mman.h>

namespace vexlan {

CScratchBuffer::~CScratchBuffer() {
    if (data_ != nullptr)
        ::munmap(data_, size_);
}

bool CScratchBuffer::Allocate(size_t size) {
    if (data_ != nullptr)
        ::munmap(data_, size_);
    // These are cleared first, so a failed mapping leaves an empty buffer and no freed pointer.
    data_ = nullptr;
    size_ = 0;
    if (size == 0)
        return true;
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return false;
#ifdef MADV_HUGEPAGE
    ::madvise(memory, size, MADV_HUGEPAGE); // a hint: without huge pages it works as well
#endif
    data_ = static_cast<uint8_t*>(memory);
    size_ = size;
    return true;
}

} // namespace vexlan
