#pragma once

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace vexlan {

// Watches files (the open map and the bitmaps.map in use) and their folders, and calls back
// once a burst of changes has settled: another program rewriting a map writes it in many pieces.
// A file replaced by a new one drops out of the system's watch; it is watched again.
class CMapWatcher : public QObject {
public:
    explicit CMapWatcher(std::function<void()> changed);
    // Watches these files from now on (none: nothing).
    void Watch(const QStringList& files);

private:
    void Rewatch();
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QStringList files_;
    std::function<void()> changed_;
};

} // namespace vexlan
