#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexlan {

CMappedFile::~CMappedFile() {
    Close();
}

bool CMappedFile::OpenReadOnly(const std::string& path) {
    Close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    size_t length = static_cast<size_t>(info.st_size);
    size_ = length;
    if (length == 0)
        return true; // an empty file maps to nothing, which is still a valid view
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, 0);
    if (view == MAP_FAILED) {
        Close();
        return false;
    }
    data_ = static_cast<uint8_t*>(view);
    guard_.Guard(data_, size_, false); // another program may cut the file short meanwhile
    return true;
}

bool CMappedFile::CreateReadWrite(const std::string& path, uint64_t size) {
    Close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return false;
    // Reserve the blocks now, so that a full disk fails here and not as a fault while writing.
    if (size > 0 && ::posix_fallocate(fd_, 0, static_cast<off_t>(size)) != 0) {
        Close();
        return false;
    }
    size_ = size;
    writable_ = true;
    if (size == 0)
        return true;
    void* view = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, 0);
    if (view == MAP_FAILED) {
        Close();
        return false;
    }
    data_ = static_cast<uint8_t*>(view);
    guard_.Guard(data_, size_, true);
    return true;
}

void CMappedFile::Unmap() {
    guard_.Release();
    if (data_ != nullptr)
        ::munmap(data_, size_);
    data_ = nullptr;
}

bool CMappedFile::SetLength(uint64_t length) {
    if (fd_ < 0 || data_ != nullptr)
        return false;
    size_ = length;
    return ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

void CMappedFile::Close() {
    Unmap();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
    writable_ = false;
}

} // namespace vexlan
