#pragma once

#include <string>

namespace vexlan {

// An advisory lock on a small file of its own (made when missing), held until it is let go or
// the holder ends, even by a crash; letting go removes the file (a crash leaves it, unlocked).
// Another program, or another holder in this one, cannot take it meanwhile: it marks a name as in
// use without looking at what the name holds.
class CFileLock {
public:
    CFileLock() = default;
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    // Takes the lock at once, or not at all (false) when someone holds it.
    bool TryLock(const std::string& path);
    void Unlock();
    bool IsLocked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace vexlan
