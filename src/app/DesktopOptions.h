#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

#include "session/Backups.h"

namespace vexlan {

// The desktop program's own options and what it remembers between runs: backups, reloading,
// smooth frames, the render mode and the sky, the recent maps, the last folder, the window and its
// panes. They live in a Qt settings file of the user's config folder
// (~/.config/vexlan/vexlan.conf), so that vexlan.dat keeps its 332 bytes as they are.
class CDesktopOptions {
public:
    CDesktopOptions();
    QString FilePath() const { return settings_.fileName(); }

    bool BackupBeforeSave() const;
    void SetBackupBeforeSave(bool backup);
    // Instead of the one NAME.map.bak: NAME.map.~N~ for each session's first save, the last 5.
    bool NumberedBackups() const;
    void SetNumberedBackups(bool numbered);
    // The rule the two above make.
    BackupRule Backups() const;
    bool ReloadAutomatically() const;
    void SetReloadAutomatically(bool reload);
    bool SmoothFrames() const;
    void SetSmoothFrames(bool smooth);
    // The render mode the 3D view shows (kRenderModes' order); new users start in Lit.
    int ViewMode() const;
    void SetViewMode(int mode);
    // Whether the Textured modes draw the sky too (the Lit mode always does).
    bool SkyInTexturedModes() const;
    void SetSkyInTexturedModes(bool sky);

    // The maps opened last, newest first, at most eight; compressed ones reopen as compressed.
    QStringList RecentMaps() const;
    // A map opened: its folder for the file dialogs and its place at the top of Recent Maps,
    // written at once.
    void RememberOpenedMap(const QString& path, bool compressed);
    bool IsRecentCompressed(const QString& path) const;
    void RemoveRecentMap(const QString& path);
    // The folder of the map opened last, where the file dialogs start.
    QString LastFolder() const;
    void SetLastFolder(const QString& folder);

    QByteArray WindowGeometry() const;
    // The log's height and the tool panel's width the user left them at; 0 for none saved.
    int LogHeight() const;
    int ToolWidth() const;
    void SetWindow(const QByteArray& geometry, int logHeight, int toolWidth);
    // Which docks are shown and where (QMainWindow's saved state).
    QByteArray DockState() const;
    void SetDockState(const QByteArray& state);

    static constexpr int kRecentLimit = 8;

private:
    // A value changed and written to disk; Put only changes it, Write writes what changed.
    void Set(const char* key, const QVariant& value);
    void Put(const char* key, const QVariant& value);
    void Write();
    void PutRecentMap(const QString& path, bool compressed);
    QSettings settings_;
    bool unwritten_ = false;
};

} // namespace vexlan
