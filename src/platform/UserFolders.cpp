/*
 * Works out the folders an installed copy of the program uses, and creates them. ReadXdgVariables
 * reads the XDG variables and HOME from the environment, and asks the account database for the
 * home folder when HOME is empty. InstalledLocations turns those values into absolute settings and
 * cache folders through BaseFolder. IsInstalledExecutable looks for a marker file placed relative
 * to the running program's folder. CreateDirectories builds any missing folders, parents first.
 */
#include "platform/UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/FileSystem.h"

namespace vexlan {

namespace {

// An unset variable and one set to the empty string both come back empty, so callers can only test
// for emptiness.
std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Only a leading '/' counts as absolute: "", "cfg" and "~/cfg" are all relative.
bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// $variable when it is absolute, else `fallback` below the home folder (empty without one).
std::string BaseFolder(const std::string& variable, const std::string& home, const char* fallback) {
    if (IsAbsolute(variable))
        return variable;
    // The home folder must be absolute as well. For example, a configHome of "cfg" with home
    // "/home/a" falls back to ".config" below "/home/a", and an empty home gives "".
    return IsAbsolute(home) ? JoinPath(home, fallback) : std::string();
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

XdgVariables ReadXdgVariables() {
    XdgVariables variables{Variable("XDG_CONFIG_HOME"), Variable("XDG_CACHE_HOME"),
                           Variable("HOME")};
    // The account database is consulted only when HOME is unset or empty.
    if (variables.home.empty()) {
        // getpwuid_r stores the entry's strings in this buffer. If the buffer is too small the
        // call fails and home stays empty.
        std::vector<char> buffer(16384);
        struct passwd entry {};
        struct passwd* found = nullptr;
        // A return of 0 with `found` null means the uid has no entry, so both checks are needed.
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr)
            variables.home = found->pw_dir;
    }
    return variables;
}

std::optional<FileLocations> InstalledLocations(const XdgVariables& variables) {
    const std::string config = BaseFolder(variables.configHome, variables.home, ".config");
    const std::string cache = BaseFolder(variables.cacheHome, variables.home, ".cache");
    // Either folder missing means no result at all, rather than half of one.
    if (config.empty() || cache.empty())
        return std::nullopt;
    return FileLocations{JoinPath(config, "vexlan"), JoinPath(cache, "vexlan")};
}

std::string ExecutablePath() {
    std::vector<char> buffer(4096);
    // readlink does not add a terminating NUL, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    return std::string(buffer.data(), static_cast<size_t>(length));
}

bool IsInstalledExecutable(const std::string& executable, const std::string& markerFromBin) {
    if (!IsAbsolute(executable) || markerFromBin.empty())
        return false;
    struct stat info {};
    const std::string marker = JoinPath(DirectoryOf(executable), markerFromBin);
    // Only a regular file counts, so a folder at the marker path does not mark an installation.
    return ::stat(marker.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool CreateDirectories(const std::string& path) {
    if (path.empty())
        return false;
    // A folder that already exists returns true without its permissions being touched.
    if (IsDirectory(path))
        return true;
    const std::string parent = DirectoryOf(path);
    // The recursion stops at a path that is its own parent (such as "/"), or at "." for a relative
    // path with no folder part.
    if (parent != path && parent != "." && !CreateDirectories(parent))
        return false;
    // EEXIST counts as success only if a folder is there; a plain file with that name gives false.
    // The 0700 mode is still reduced by the umask.
    return ::mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(path));
}

} // namespace vexlan
