#pragma once

#include <QMainWindow>
#include <QSplitter>
#include <map>
#include <memory>

#include "format/MapFile.h"
#include "session/Document.h"
#include "session/ImportPlan.h"

class QDockWidget;
class QMenu;

namespace vexlan {

class CDesktopOptions;
class CMapWatcher;
class COutputPane;
class CPlacementsPane;
class CPerspectiveView;
class CSceneFrame;
class CSelectionInfoDlg;
class CSelectionInfoFollower;
class CSession;
class CTagsPane;
class CToolView;
class CViewInput;
class IShellPrompts;

// The main window: menu, toolbar, status bar and title, the 3D view with the log below it, the tool
// panel, Tags and Placements as tabs of one dock beside it, and the commands of the menus. Whatever
// is shown, the 3D view keeps most of the width. Unsaved edits show in the title and are never let
// go without asking; the open map and its bitmaps.map are watched for other programs' changes. What
// the document does is told to it: the title, the Edit menu and the view follow.
class CMainFrame : public QMainWindow, public IDocumentObserver {
public:
    explicit CMainFrame(IShellPrompts& prompts);
    ~CMainFrame() override;
    // The panes exist before the session, which reports to them; then the session comes in.
    void Attach(CSession& session, CSceneFrame& frame, CViewInput& input, CDesktopOptions& options);
    // The size and panes the user left the window with, fitted to the screen.
    void RestoreWindow();

    // The log pane, with every line printed so far in it.
    COutputPane& OutputPane();
    CPerspectiveView& PerspectiveView() { return *view_; }
    CSelectionInfoDlg& SelectionInfo() { return *selectionInfo_; }
    CToolView& ToolView() { return *tools_; }
    QDockWidget* ToolDock() const { return toolDock_; }
    CPlacementsPane& Placements() { return *placements_; }
    CTagsPane& TagsPane() { return *tags_; }
    QAction* Action(const std::string& name) const { return actions_.at(name); }
    QMenu* RecentMenu() const { return recent_; }
    QSplitter* OuterSplitter() const { return outer_; }

    void DocumentChanged(const DocumentChange& change) override;

    // The commands, also run by tests.
    void OpenCacheFile();
    // Opens `path` without asking about unsaved changes (the command line, and after asking).
    bool OpenMap(const std::string& path);
    // Opens `path` once unsaved changes are saved or given up (drops, recent maps).
    void OpenMapAsked(const std::string& path);
    // Opens the compressed map at `path` once unsaved changes are saved or given up.
    void OpenCompressedAsked(const std::string& path);
    void CloseMap();
    void SaveChanges();
    // Save As...: the map under a new name (decompressed or compressed); the document is then
    // that file. Also the way to keep edits when the map changed on disk.
    void SaveAs();
    // Save a Copy...: the map as it is now under another name; the document stays as it is.
    void SaveCopy();
    // The open map's file, version, checksum (stored / computed) and tag space.
    void ShowMapInfo();
    // Whether saves keep the checksum the map had (made true) instead of writing the new one.
    void KeepChecksumOnSave(bool keep);
    void Undo();
    void Redo();
    // Edit > Add... (asks what), Duplicate, Delete and Drop to Ground.
    void AddPlacement();
    void DuplicateSelection();
    void DeleteSelection();
    void DropSelection();
    void ReloadMap();
    void Options();
    void OpenCompressedFile();
    void SaveMapAsCompressed();
    void ExportMesh();
    void ExportLevel();
    void ImportMesh();
    void ImportGltf();
    // The camera to the object selected in the 3D view (F there).
    void GoToSelection();
    // Looks whether another program changed the open map or its bitmaps.map, and offers a reload.
    void CheckDisk();
    // The title's modified mark, the Undo and Redo texts and what can be chosen now.
    void RefreshEditState();
    // The desktop options as they are now take effect.
    void ApplyOptions();
    // The panes as at the first start: the tool panel beside the view, Tags and Placements closed
    // (tabs beside it when opened), the log below the view.
    void ResetLayout();
    // Copies the log lines selected, or else the Selection Info text.
    void CopySelection();
    // The share of the window's width the 3D view keeps, whatever panes are shown.
    static constexpr double kViewShare = 0.6;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildToolbar();
    void RebuildRecentMenu();
    QAction* AddAction(QMenu* menu, const std::string& name, const char* text, const char* prompt,
                       void (CMainFrame::*command)());
    void SetTitleFor(const std::string& path, bool compressed = false, bool readOnly = false);
    // A read-only map cannot take its changes: says why and offers Save As; whether they were
    // saved elsewhere.
    bool OfferSaveAsForReadOnly();
    // A Recent Maps entry chosen: opened as it was opened, or, when its file is gone, offered to
    // be taken out of the list.
    void OpenRecent(const std::string& path, bool compressed);
    // True once unsaved changes are saved or given up; false when the user keeps them.
    bool MayLetGoOfChanges();
    bool SaveWithWait();
    // After an open or Save As: the title, the recent maps, the dialogs' folder and the watch.
    void Opened(bool remember);
    void WatchOpenMap();
    void PlacePanes();
    // The docks beside the view never take more than what the view's share leaves.
    void FitDocks();
    void AddDock(QDockWidget* dock);
    // The shortcuts of the controls table go to the commands they name.
    void ApplyShortcuts();
    // Shows what an import would change and, when the user goes on, applies it as one step.
    void ApplyImport(const std::string& title, const ImportPlan& plan);

    IShellPrompts& prompts_;
    CSession* session_ = nullptr;
    std::unique_ptr<CDocumentSubscription> subscription_;
    std::unique_ptr<CSelectionInfoFollower> selectionFollower_;
    CSceneFrame* frame_ = nullptr;
    CDesktopOptions* options_ = nullptr;
    QSplitter* outer_;
    CPerspectiveView* view_;
    COutputPane* output_;
    CToolView* tools_ = nullptr;
    QDockWidget* toolDock_ = nullptr;
    QByteArray firstLayout_; // the docks as the window makes them, for Reset Layout
    CTagsPane* tags_ = nullptr;
    CSelectionInfoDlg* selectionInfo_ = nullptr;
    CPlacementsPane* placements_ = nullptr;
    QMenu* recent_ = nullptr;
    std::unique_ptr<CMapWatcher> watcher_;
    std::map<std::string, QAction*> actions_;
    std::string shownPath_; // what the title names: the map, or the compressed file it came from
    DiskChange toldChange_ = DiskChange::None;
    bool panesPlaced_ = false;
    bool checkingDisk_ = false;
    bool retryPending_ = false;
};

} // namespace vexlan
