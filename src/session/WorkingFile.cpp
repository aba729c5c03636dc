#include "session/WorkingFile.h"

#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/UserFolders.h"

namespace vexlan {

namespace {
constexpr int kNames = 64; // more windows with compressed maps open at once than anyone has
} // namespace

std::unique_ptr<CWorkingFile> CWorkingFile::Claim(const std::string& folder,
                                                  const std::string& avoid) {
    // The installed program's cache folder is made when it is first needed.
    CreateDirectories(folder);
    std::unique_ptr<CWorkingFile> working(new CWorkingFile);
    for (int n = 1; n <= kNames; ++n) {
        const std::string name = n == 1 ? "cache.tmp" : "cache-" + std::to_string(n) + ".tmp";
        const std::string path = JoinPath(folder, name);
        if (!avoid.empty() && IsSameFile(path, avoid))
            continue;
        if (!working->lock_.TryLock(path + ".lock"))
            continue;
        working->path_ = path;
        return working;
    }
    return nullptr;
}

CWorkingFile::~CWorkingFile() {
    std::remove(path_.c_str());
}

} // namespace vexlan
