#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/MappingGuard.h"

namespace vexlan {

// A whole file mapped into memory, read-only or read-write at a chosen size.
class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    bool OpenReadOnly(const std::string& path);
    // Creates or replaces the file and maps it read-write at `size` bytes, its blocks reserved, so
    // that writes into the mapping cannot fail for want of disk space.
    bool CreateReadWrite(const std::string& path, uint64_t size);
    void Unmap();
    // Sets the file's length; the mapping must be released first.
    bool SetLength(uint64_t length);
    void Close();

    const uint8_t* Data() const { return data_; }
    uint8_t* MutableData() { return writable_ ? data_ : nullptr; }
    uint64_t Size() const { return size_; }
    // True once the file was found cut short under the mapping (the cut part read as zeros).
    bool Damaged() const { return guard_.Damaged(); }

private:
    int fd_ = -1;
    uint8_t* data_ = nullptr;
    uint64_t size_ = 0;
    bool writable_ = false;
    CMappingGuard guard_;
};

} // namespace vexlan
