#include "platform/SeekableFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexlan {

CSeekableFile::~CSeekableFile() {
    Close();
}

bool CSeekableFile::OpenWith(const std::string& path, int flags) {
    Close();
    // Not blocking: a pipe named as a map would otherwise wait for a writer forever. Regular
    // files read and write as ever.
    fd_ = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0644);
    position_ = 0;
    openError_ = fd_ < 0 ? errno : 0;
    if (fd_ < 0)
        return false;
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close(); // a directory or device is not a file we can work on
        openError_ = S_ISDIR(info.st_mode) ? EISDIR : 0;
        return false;
    }
    return true;
}

FileProblem CSeekableFile::OpenProblem(const std::string& path) const {
    return ProblemFromError(path, openError_);
}

bool CSeekableFile::OpenReadWrite(const std::string& path) {
    return OpenWith(path, O_RDWR);
}
bool CSeekableFile::OpenReadOnly(const std::string& path) {
    return OpenWith(path, O_RDONLY);
}
bool CSeekableFile::CreateTruncate(const std::string& path) {
    return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC);
}

void CSeekableFile::Close() {
    Unmap();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    position_ = 0;
}

bool CSeekableFile::Seek(uint64_t offset) {
    if (fd_ < 0)
        return false;
    position_ = offset;
    return true;
}

size_t CSeekableFile::Read(void* buffer, size_t count) {
    const size_t got = ReadAt(position_, buffer, count);
    position_ += got;
    return got;
}

size_t CSeekableFile::ReadAt(uint64_t offset, void* buffer, size_t count) const {
    if (fd_ < 0)
        return 0;
    if (const uint8_t* mapped = View(offset, count)) {
        std::memcpy(buffer, mapped, count);
        if (!guard_.Damaged())
            return count;
        // Cut short while we copied: what the file still holds comes from the file itself.
    }
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t got =
            ::pread(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<size_t>(got);
    }
    return done;
}

bool CSeekableFile::Write(const void* buffer, size_t count) {
    if (!WriteAt(position_, buffer, count))
        return false;
    position_ += count;
    return true;
}

bool CSeekableFile::WriteAt(uint64_t offset, const void* buffer, size_t count) {
    if (fd_ < 0)
        return false;
    size_t done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t put =
            ::pwrite(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

bool CSeekableFile::MapForReading() {
    Unmap();
    const uint64_t length = Length();
    if (fd_ < 0 || length == 0)
        return false;
    // Not populated up front: an open reads a small part of a large map, and the pages it does
    // read come in as it reaches them.
    void* view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED)
        return false;
    view_ = static_cast<uint8_t*>(view);
    viewSize_ = length;
    life_ = std::make_shared<std::atomic<bool>>(true);
    // Another program may cut the file short while it is mapped: reads must not fault then.
    guard_.Guard(view_, viewSize_, false);
    return true;
}

uint8_t* CSeekableFile::MapForWriting() {
    Unmap();
    const uint64_t length = Length();
    if (fd_ < 0 || length == 0)
        return nullptr;
    void* view = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (view == MAP_FAILED)
        return nullptr;
    view_ = static_cast<uint8_t*>(view);
    viewSize_ = length;
    return static_cast<uint8_t*>(view);
}

void CSeekableFile::Unmap() {
    // Views of the mapping learn it is gone before it goes.
    if (life_ != nullptr)
        life_->store(false, std::memory_order_release);
    life_.reset();
    guard_.Release();
    if (view_ != nullptr)
        ::munmap(view_, viewSize_);
    view_ = nullptr;
    viewSize_ = 0;
}

bool CSeekableFile::Reserve(uint64_t length) {
    return fd_ >= 0 && (length == 0 || ::posix_fallocate(fd_, 0, static_cast<off_t>(length)) == 0);
}

bool CSeekableFile::SetLength(uint64_t length) {
    return fd_ >= 0 && ::ftruncate(fd_, static_cast<off_t>(length)) == 0;
}

bool CSeekableFile::Flush() {
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

FileIdentity CSeekableFile::Identity() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return {};
    return IdentityFromStat(info);
}

uint64_t CSeekableFile::Length() const {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0)
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

} // namespace vexlan
