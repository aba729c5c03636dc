#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vexlan {

CFileLock::~CFileLock() {
    Unlock();
}

bool CFileLock::TryLock(const std::string& path) {
    Unlock();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // flock belongs to this open file: a second open of the same file, here or elsewhere, is
    // refused as another program's would be.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void CFileLock::Unlock() {
    if (fd_ >= 0)
        ::close(fd_); // closing lets go of the lock
    fd_ = -1;
}

} // namespace vexlan
