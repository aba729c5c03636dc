#pragma once

#include <cstdint>
#include <string>

struct stat;

namespace vexlan {

// The process's current directory.
std::string GetCurrentDirectory();
// Changes into `name` below the current directory; false when there is no such directory.
bool ChangeToSubdirectory(const std::string& name);

// Joins a directory and a file name with the platform's separator.
std::string JoinPath(const std::string& directory, const std::string& name);
// The folder part of a path ("." when it has none).
std::string DirectoryOf(const std::string& path);

// True when both paths name the same existing file (same device and inode).
bool IsSameFile(const std::string& first, const std::string& second);

// Which file a path or an open file is, how long it is and when its contents last changed: two
// equal identities mean nothing has touched the file in between.
struct FileIdentity {
    bool exists = false;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds
    bool SameFile(const FileIdentity& other) const {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const std::string& path);
FileIdentity IdentityFromStat(const struct stat& info);

} // namespace vexlan
