/*
 * POSIX path helpers: string joins and splits that never touch the disk, and stat-based checks
 * that compare files by device and inode. IdentityOf stats a path and passes the result to
 * IdentityFromStat, which builds a FileIdentity from it.
 */
#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vexlan {

std::string GetCurrentDirectory() {
    // When the current path does not fit in 4096 bytes, getcwd fails and the caller gets "."
    // instead.
    std::vector<char> buffer(4096);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return ".";
    return buffer.data();
}

bool ChangeToSubdirectory(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    return ::chdir(name.c_str()) == 0;
}

std::string JoinPath(const std::string& directory, const std::string& name) {
    if (directory.empty())
        return name;
    if (directory.back() == '/')
        return directory + name;
    return directory + "/" + name;
}

std::string DirectoryOf(const std::string& path) {
    // For example, "/maps/a.map" gives "/maps", "a.map" gives "." and "/a" gives "/".
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool IsSameFile(const std::string& first, const std::string& second) {
    struct stat a {};
    struct stat b {};
    if (::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0)
        return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileIdentity IdentityFromStat(const struct stat& info) {
    // The change time in nanoseconds is the seconds times 10^9 plus the nanosecond part, so 2 s
    // and 5 ns give 2000000005.
    return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size),
            static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

FileIdentity IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    return IdentityFromStat(info);
}

} // namespace vexlan
