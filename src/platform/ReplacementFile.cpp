#include "platform/ReplacementFile.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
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
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0)
        return false;
    created_ = false;
    return true;
}

} // namespace vexlan
