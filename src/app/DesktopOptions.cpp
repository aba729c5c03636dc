/*
 * Keeps the desktop options in a native-format QSettings, and each reader falls back to a default
 * when its key is unset. Changes go through Put, which skips a value equal to the stored one and
 * otherwise marks the settings unwritten, and through Write, which syncs to disk only when
 * something changed; Set does both. Updates that touch several keys Put all but the last and end
 * with one Write or Set, so one sync covers them. The recent maps and the compressed ones among
 * them are two string lists under separate keys.
 */
#include "app/DesktopOptions.h"

#include <QFileInfo>
#include <algorithm>

#include "view/RenderMode.h"

namespace vexlan {

CDesktopOptions::CDesktopOptions()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, "vexlan", "vexlan") {}

void CDesktopOptions::Set(const char* key, const QVariant& value) {
    Put(key, value);
    Write();
}

// Writing the file costs milliseconds (a lock, a temporary file, a rename): a value that stays
// as it was is not written again.
void CDesktopOptions::Put(const char* key, const QVariant& value) {
    // A missing key is always stored, even when the value equals the reader's default.
    if (settings_.contains(key) && settings_.value(key) == value)
        return;
    settings_.setValue(key, value);
    unwritten_ = true;
}

void CDesktopOptions::Write() {
    if (!unwritten_)
        return;
    settings_.sync(); // on disk at once: a crash or a second window must not lose it
    unwritten_ = false;
}

bool CDesktopOptions::BackupBeforeSave() const {
    return settings_.value("edit/backup", true).toBool();
}
void CDesktopOptions::SetBackupBeforeSave(bool backup) {
    Set("edit/backup", backup);
}

bool CDesktopOptions::NumberedBackups() const {
    return settings_.value("edit/numberedBackups", false).toBool();
}
void CDesktopOptions::SetNumberedBackups(bool numbered) {
    Set("edit/numberedBackups", numbered);
}

BackupRule CDesktopOptions::Backups() const {
    // The numbered flag counts only with backups on: off gives None whatever it says.
    if (!BackupBeforeSave())
        return BackupRule::None;
    return NumberedBackups() ? BackupRule::Numbered : BackupRule::Once;
}

bool CDesktopOptions::ReloadAutomatically() const {
    return settings_.value("files/reloadAutomatically", false).toBool();
}
void CDesktopOptions::SetReloadAutomatically(bool reload) {
    Set("files/reloadAutomatically", reload);
}

bool CDesktopOptions::SmoothFrames() const {
    return settings_.value("view/smoothFrames", true).toBool();
}
void CDesktopOptions::SetSmoothFrames(bool smooth) {
    Set("view/smoothFrames", smooth);
}

int CDesktopOptions::ViewMode() const {
    const int mode = settings_.value("view/renderMode", static_cast<int>(RenderMode::Lit)).toInt();
    // A stored number that is not a listed mode falls back to Lit.
    return IsListedMode(mode) ? mode : static_cast<int>(RenderMode::Lit);
}
void CDesktopOptions::SetViewMode(int mode) {
    Set("view/renderMode", mode);
}

bool CDesktopOptions::SkyInTexturedModes() const {
    return settings_.value("view/skyInTexturedModes", false).toBool();
}
void CDesktopOptions::SetSkyInTexturedModes(bool sky) {
    Set("view/skyInTexturedModes", sky);
}

QStringList CDesktopOptions::RecentMaps() const {
    // Capped on reading as well, so a longer stored list shows at most eight entries.
    return settings_.value("files/recent").toStringList().mid(0, kRecentLimit);
}

// The paths alone, as before compressed maps were remembered; which of them are compressed is a
// list of its own.
void CDesktopOptions::RememberOpenedMap(const QString& path, bool compressed) {
    Put("files/lastFolder", QFileInfo(path).absolutePath());
    PutRecentMap(path, compressed);
    // One sync covers both the folder and the recent lists.
    Write();
}

void CDesktopOptions::PutRecentMap(const QString& path, bool compressed) {
    // The path moves to the front without duplicates: with [a,b,c], opening b gives [b,a,c], then
    // the list is cut to eight.
    QStringList recent = RecentMaps();
    recent.removeAll(path);
    recent.prepend(path);
    recent = recent.mid(0, kRecentLimit);
    QStringList packed = settings_.value("files/recentCompressed").toStringList();
    packed.removeAll(path);
    if (compressed)
        packed.prepend(path);
    // The compressed list keeps only paths still in the recent list, so a path that fell off its
    // end is forgotten here too.
    packed.erase(std::remove_if(packed.begin(), packed.end(),
                                [&](const QString& p) { return !recent.contains(p); }),
                 packed.end());
    // Both are only Put; the caller's Write syncs them.
    Put("files/recentCompressed", packed);
    Put("files/recent", recent);
}

bool CDesktopOptions::IsRecentCompressed(const QString& path) const {
    return settings_.value("files/recentCompressed").toStringList().contains(path);
}

void CDesktopOptions::RemoveRecentMap(const QString& path) {
    QStringList recent = RecentMaps();
    recent.removeAll(path);
    QStringList packed = settings_.value("files/recentCompressed").toStringList();
    packed.removeAll(path);
    Put("files/recentCompressed", packed);
    // Set on the last key writes both changes.
    Set("files/recent", recent);
}

QString CDesktopOptions::LastFolder() const {
    return settings_.value("files/lastFolder").toString();
}
void CDesktopOptions::SetLastFolder(const QString& folder) {
    Set("files/lastFolder", folder);
}

QByteArray CDesktopOptions::WindowGeometry() const {
    return settings_.value("window/geometry").toByteArray();
}
int CDesktopOptions::LogHeight() const {
    return settings_.value("window/logHeight", 0).toInt();
}
int CDesktopOptions::ToolWidth() const {
    return settings_.value("window/toolWidth", 0).toInt();
}

void CDesktopOptions::SetWindow(const QByteArray& geometry, int logHeight, int toolWidth) {
    Put("window/geometry", geometry);
    Put("window/logHeight", logHeight);
    // Set on the last key writes all three values at once.
    Set("window/toolWidth", toolWidth);
}

QByteArray CDesktopOptions::DockState() const {
    return settings_.value("window/docks").toByteArray();
}

void CDesktopOptions::SetDockState(const QByteArray& state) {
    Set("window/docks", state);
}

} // namespace vexlan
