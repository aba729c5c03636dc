#pragma once

#include <string>

#include "common/Outcome.h"

namespace vexlan {

// How a map is backed up before the first save of a session changes it (a session: from an open
// of the map to the next open, reload or close).
enum class BackupRule {
    None, // no backup
    Once, // NAME.map.bak, written only while there is none: the map before Vexlan ever changed it
    Numbered, // NAME.map.~N~, one per session, N counting up; the newest kNumberedBackupsKept stay
};

inline constexpr int kNumberedBackupsKept = 5;

// The backups beside `path`, as the rule names them.
std::string SingleBackupPath(const std::string& path);
std::string NumberedBackupPath(const std::string& path, int number);

// Backs up the file at `path` as `rule` says, before a save changes it: done with a log line
// naming the copy (none when no copy was needed), or failed (BackupFailed), with a message that
// says the save did not happen; each shell adds what can be done about it. The window, the
// document and the command-line tool all back up through here.
Outcome BackUpBeforeSave(const std::string& path, BackupRule rule);

} // namespace vexlan
