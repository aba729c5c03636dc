#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // A holder removes the file as it lets go: a lock taken on a file that was removed meanwhile
    // holds no name, and another program may take the new file of that name.
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    return true;
}

void CFileLock::Unlock() {
    if (fd_ < 0)
        return;
    // Removed while still held, so that no one takes the name of a file on its way out.
    ::unlink(path_.c_str());
    ::close(fd_); // closing lets go of the lock
    fd_ = -1;
    path_.clear();
}

} // namespace vexlan
