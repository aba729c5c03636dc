#include "platform/ReplacementFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vexlan {

namespace {

// A target that is a link (a settings file kept with the user's other dotfiles) is replaced
// where it points, so the link stays.
std::string ResolvedTarget(const std::string& target) {
    char resolved[PATH_MAX];
    return ::realpath(target.c_str(), resolved) != nullptr ? std::string(resolved) : target;
}

} // namespace

CReplacementFile::CReplacementFile(const std::string& target)
    : target_(ResolvedTarget(target)),
      // One name per process: two programs replacing the same file never share a temporary.
      temporary_(target_ + ".partial-" + std::to_string(::getpid())) {}

CReplacementFile::~CReplacementFile() {
    file_.Close();
    if (created_)
        std::remove(temporary_.c_str());
}

bool CReplacementFile::Create() {
    created_ = file_.CreateTruncate(temporary_);
    return created_;
}

bool CReplacementFile::Commit() {
    if (!created_)
        return false;
    file_.Close();
    // A map shared with others, or kept private, stays so when it is written anew.
    struct stat existing {};
    if (::stat(target_.c_str(), &existing) == 0)
        ::chmod(temporary_.c_str(), existing.st_mode & 07777);
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return false;
    created_ = false;
    return true;
}

} // namespace vexlan
