#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/FileProblem.h"
#include "platform/FileSystem.h"
#include "platform/MappingGuard.h"

namespace vexlan {

// Says whether one read mapping still exists: shared with every view of it, and false for good
// once the file is unmapped (closed, reopened or mapped again), so a view outliving its mapping
// knows never to touch its bytes.
using MappingLife = std::shared_ptr<const std::atomic<bool>>;

// A seekable binary file. A failed open is a result (false), never an exception.
class CSeekableFile {
public:
    CSeekableFile() = default;
    ~CSeekableFile();
    CSeekableFile(const CSeekableFile&) = delete;
    CSeekableFile& operator=(const CSeekableFile&) = delete;

    bool OpenReadWrite(const std::string& path);
    bool OpenReadOnly(const std::string& path);
    bool CreateTruncate(const std::string& path);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();
    // Why the last open of `path` failed (the system's error, or what the path is).
    FileProblem OpenProblem(const std::string& path) const;
    int OpenError() const { return openError_; }

    bool Seek(uint64_t offset);
    // Returns the number of bytes read: fewer than asked at the end of the file.
    size_t Read(void* buffer, size_t count);
    // Reads at an absolute offset without moving the position.
    size_t ReadAt(uint64_t offset, void* buffer, size_t count) const;
    bool Write(const void* buffer, size_t count);
    bool WriteAt(uint64_t offset, const void* buffer, size_t count);
    // Extends the file to `length` bytes of zeros with its blocks reserved, so that later writes
    // inside it cannot fail for want of disk space.
    bool Reserve(uint64_t length);
    // Sets the file's length: cut, or extended with zeros that take no disk space until written.
    bool SetLength(uint64_t length);
    // Pushes written data to the file itself, so that success means stored.
    bool Flush();
    uint64_t Length() const;
    // Maps the whole file for reading, so that reads become copies from memory instead of
    // system calls; writes still go to the file and show in the view. False when it cannot.
    bool MapForReading();
    // Maps the whole file for writing (reserve it first); null when it cannot be mapped.
    uint8_t* MapForWriting();
    // True once a read of the mapping found the file cut short under it (and read zeros).
    bool MappingDamaged() const { return guard_.Damaged(); }
    // Which file is open, how long it is and when it last changed, as the system tells now.
    FileIdentity Identity() const;
    // The mapped bytes of [offset, offset + count), or null when they are not mapped.
    // Once the mapping is damaged, its cut part holds zeros: reads then go to the file itself.
    const uint8_t* View(uint64_t offset, size_t count) const {
        return view_ != nullptr && offset <= viewSize_ && count <= viewSize_ - offset &&
                       !guard_.Damaged()
                   ? view_ + offset
                   : nullptr;
    }
    // The life of the current read mapping (null when nothing is mapped).
    MappingLife Life() const { return life_; }

private:
    void Unmap();
    bool OpenWith(const std::string& path, int flags);
    int fd_ = -1;
    int openError_ = 0;
    uint64_t position_ = 0;
    uint8_t* view_ = nullptr; // as mmap gives it: munmap takes it back the same way
    uint64_t viewSize_ = 0;
    CMappingGuard guard_;
    std::shared_ptr<std::atomic<bool>> life_;
};

} // namespace vexlan
