/*
 * Watches a list of files and their folders, and calls back once changes have stopped for a
 * quarter of a second. Each file or folder event restarts a single-shot timer. When the timer
 * fires, replaced files are watched again before the callback runs. Watch replaces the whole set
 * and drops empty names.
 */
#include "app/MapWatcher.h"

#include <QFileInfo>

namespace vexlan {

namespace {
constexpr int kSettleMs = 250;
}

CMapWatcher::CMapWatcher(std::function<void()> changed) : changed_(std::move(changed)) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    // Rewatch comes first, so a file that was replaced is back under watch by the time the
    // callback runs.
    connect(&settle_, &QTimer::timeout, this, [this] {
        Rewatch();
        changed_();
    });
    // Each event restarts the timer. Writes 100 ms apart call back only once, 250 ms after the
    // last of them.
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
}

void CMapWatcher::Watch(const QStringList& files) {
    files_ = files;
    files_.removeAll(QString());
    // All old paths go first, so files no longer listed stop reporting.
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    Rewatch();
}

void CMapWatcher::Rewatch() {
    for (const QString& file : files_) {
        const QFileInfo info(file);
        // A missing file is not added, but its folder is. Its creation is then seen there, and the
        // next Rewatch adds the file.
        if (info.exists() && !watcher_.files().contains(file))
            watcher_.addPath(file);
        // A file deleted and made anew shows only in its folder.
        const QString folder = info.absolutePath();
        if (QFileInfo(folder).isDir() && !watcher_.directories().contains(folder))
            watcher_.addPath(folder);
    }
}

} // namespace vexlan
