#pragma once

#include <string>

namespace vexlan {

// Why a path could not be opened, as the system tells it.
enum class FileProblem {
    None,
    Missing,      // nothing is at the path (or a folder on its way is missing)
    Folder,       // a folder, not a file
    NoPermission, // the file is there, but may not be read (or written, when writing was asked)
    NotAFile,     // a device, a pipe or a socket
    Other,        // anything else the system refused (its own words follow in the text)
};

// Why `path` cannot be opened for reading (and writing, when `writing`); None when it can.
FileProblem ProblemOpening(const std::string& path, bool writing);
// The same, from the errno of a failed open (or 0 when the open succeeded but the path is no
// regular file: then the path is looked at again).
FileProblem ProblemFromError(const std::string& path, int error);
// A sentence for people: "/maps/a.map does not exist.", "/maps is a folder, not a file." ...
// `error` gives the system's words for FileProblem::Other.
std::string FileProblemText(FileProblem problem, const std::string& path, bool writing,
                            int error = 0);

} // namespace vexlan
