#pragma once

#include <memory>
#include <string>

#include "platform/FileLock.h"

namespace vexlan {

// A decompressed copy that a compressed map is edited in: cache.tmp in the cache folder, or, while
// that name is in use (by the map open now, or by another Vexlan sharing the folder),
// cache-2.tmp, cache-3.tmp and so on. A name is held by a lock for as long as its copy is in use,
// so nothing expands over a copy that is open; the copy goes when it is let go.
class CWorkingFile {
public:
    // A free name in `folder` (made when missing) that is not the file `avoid` (the map open now,
    // which may have been opened from the cache folder by hand); none when no name is free.
    static std::unique_ptr<CWorkingFile> Claim(const std::string& folder, const std::string& avoid);
    ~CWorkingFile(); // removes the copy, then lets go of its name
    CWorkingFile(const CWorkingFile&) = delete;
    CWorkingFile& operator=(const CWorkingFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    CWorkingFile() = default;
    std::string path_;
    CFileLock lock_;
};

} // namespace vexlan
