#pragma once

#include <string>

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

} // namespace vexlan
