#include "session/Backups.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "common/Format.h"
#include "platform/FileCopy.h"

namespace vexlan {

namespace {

namespace fs = std::filesystem;

// Why the backup could not be written, and what to mend: the shells add their other way out
// (saving without a backup) after it.
std::string WhyNoBackup(const std::string& backup) {
    std::error_code error;
    if (fs::is_directory(backup, error))
        return Format("the backup %s could not be written, because a folder has that name, so "
                      "nothing was saved. Move that folder away and save again.",
                      backup.c_str());
    const fs::path folder =
        fs::path(backup).has_parent_path() ? fs::path(backup).parent_path() : fs::path(".");
    if (::access(folder.c_str(), W_OK) != 0 && errno != ENOENT)
        return Format("the backup %s could not be written, because the folder %s does not let "
                      "this program write in it, so nothing was saved. Allow writing there and "
                      "save again.",
                      backup.c_str(), folder.c_str());
    return Format("the backup %s could not be written, so nothing was saved. Free some space "
                  "there and save again.",
                  backup.c_str());
}

Outcome CopyFailed(const std::string& backup) {
    return Outcome::Refused(OutcomeKind::BackupFailed,
                            "Could not save changes: " + WhyNoBackup(backup), backup);
}

Outcome Copy(const std::string& path, const std::string& backup) {
    CSeekableFile source;
    if (!source.OpenReadOnly(path) || !CopyFileTo(source, backup))
        return CopyFailed(backup);
    return Outcome::Done(Notice().About(backup).Logging(
        Format("Backed up %s to %s\n", path.c_str(), backup.c_str())));
}

// The numbers N of the files NAME.~N~ beside `path`, in no order.
std::vector<int> NumberedBackups(const std::string& path) {
    std::vector<int> numbers;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + ".~";
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(
             file.has_parent_path() ? file.parent_path() : fs::path("."), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0 ||
            name.back() != '~')
            continue;
        const std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 1);
        if (digits.empty() ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        errno = 0;
        const long number = std::strtol(digits.c_str(), nullptr, 10);
        if (errno == 0 && number > 0 && number < 1000000000)
            numbers.push_back(static_cast<int>(number));
    }
    return numbers;
}

Outcome CopyNumbered(const std::string& path) {
    std::vector<int> numbers = NumberedBackups(path);
    const int next = numbers.empty() ? 1 : *std::max_element(numbers.begin(), numbers.end()) + 1;
    const std::string backup = NumberedBackupPath(path, next);
    Outcome copied = Copy(path, backup);
    if (!copied)
        return copied;
    // Only once the new copy is whole do the oldest go; one that will not go stays.
    std::error_code ignored;
    for (int number : numbers) {
        if (number <= next - kNumberedBackupsKept)
            fs::remove(NumberedBackupPath(path, number), ignored);
    }
    return copied;
}

} // namespace

std::string SingleBackupPath(const std::string& path) {
    return path + ".bak";
}

std::string NumberedBackupPath(const std::string& path, int number) {
    return Format("%s.~%d~", path.c_str(), number);
}

Outcome BackUpBeforeSave(const std::string& path, BackupRule rule) {
    switch (rule) {
    case BackupRule::None:
        break;
    case BackupRule::Once: {
        // The backup holds the map as it was before Vexlan first changed it: never replaced.
        // Anything else at that name (a folder) is no backup, and the copy fails on it.
        std::error_code error;
        if (fs::is_regular_file(SingleBackupPath(path), error))
            return Outcome::Ok();
        return Copy(path, SingleBackupPath(path));
    }
    case BackupRule::Numbered:
        return CopyNumbered(path);
    }
    return Outcome::Ok();
}

} // namespace vexlan
