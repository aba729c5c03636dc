/*
 * Sorts why a path cannot be opened into FileProblem values and words them for the user.
 * ProblemOpening tries an open and hands errno, or 0 after a successful open, to ProblemFromError.
 * ProblemFromError maps known errors directly and, for 0, uses stat to require a regular file.
 * FileProblemText turns the result into a sentence naming the path.
 */
#include "platform/FileProblem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexlan {

// Error 0 means the open worked, so stat decides. A failed stat counts as Missing, and anything
// that is neither a folder nor a regular file is NotAFile.
FileProblem ProblemFromError(const std::string& path, int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return FileProblem::Missing;
    case EISDIR:
        return FileProblem::Folder;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileProblem::NoPermission;
    case 0:
        break;
    default:
        return FileProblem::Other;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return FileProblem::Missing;
    if (S_ISDIR(info.st_mode))
        return FileProblem::Folder;
    return S_ISREG(info.st_mode) ? FileProblem::None : FileProblem::NotAFile;
}

// The descriptor is closed at once; only whether it opened matters.
FileProblem ProblemOpening(const std::string& path, bool writing) {
    // Opened without blocking, so that a pipe or a device is told, not waited on.
    const int fd = ::open(path.c_str(), (writing ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ProblemFromError(path, errno);
    ::close(fd);
    return ProblemFromError(path, 0);
}

std::string FileProblemText(FileProblem problem, const std::string& path, bool writing, int error) {
    switch (problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return path + " does not exist.";
    case FileProblem::Folder:
        return path + " is a folder, not a map file.";
    case FileProblem::NoPermission:
        return writing ? "You have no permission to write " + path + "."
                       : "You have no permission to read " + path + ".";
    case FileProblem::NotAFile:
        return path + " is not a file (a device, a pipe or a socket).";
    case FileProblem::Other:
        break;
    }
    // Other uses the given error's text, or EIO's when the error is 0.
    return "Could not open " + path + ": " + std::strerror(error != 0 ? error : EIO) + ".";
}

} // namespace vexlan
