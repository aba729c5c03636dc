#pragma once

#include <QMainWindow>
#include <QSplitter>
#include <map>
#include <memory>

#include "format/MapFile.h"
#include "session/Document.h"
#include "session/ImportPlan.h"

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

// The main window: menu, toolbar, status bar and title, the 3D view, the tool panel and the log,
// and the commands of the menus. Unsaved edits show in the title and are never let go without
// asking; the open map and its bitmaps.map are watched for other programs' changes. What the
// document does is told to it: the title, the Edit menu and the view follow.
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
    CPlacementsPane& Placements() { return *placements_; }
    CTagsPane& TagsPane() { return *tags_; }
    QAction* Action(const std::string& name) const { return actions_.at(name); }
    QMenu* RecentMenu() const { return recent_; }
    QSplitter* OuterSplitter() const { return outer_; }
    QSplitter* InnerSplitter() const { return inner_; }

    void DocumentChanged(const DocumentChange& change) override;

    // The commands, also run by tests.
    void OpenCacheFile();
    // Opens `path` without asking about unsaved changes (the command line, and after asking).
    bool OpenMap(const std::string& path);
    // Opens `path` once unsaved changes are saved or given up (drops, recent maps).
    void OpenMapAsked(const std::string& path);
    void CloseMap();
    void SaveChanges();
    void Undo();
    void Redo();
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
    void SetTitleFor(const std::string& path);
    // True once unsaved changes are saved or given up; false when the user keeps them.
    bool MayLetGoOfChanges();
    // After an open: the title, the recent maps, the dialogs' folder and the watch.
    void Opened(const std::string& shownPath, bool remember);
    void WatchOpenMap();
    void PlacePanes();
    // Shows what an import would change and, when the user goes on, applies it as one step.
    void ApplyImport(const std::string& title, const ImportPlan& plan);

    IShellPrompts& prompts_;
    CSession* session_ = nullptr;
    std::unique_ptr<CDocumentSubscription> subscription_;
    std::unique_ptr<CSelectionInfoFollower> selectionFollower_;
    CSceneFrame* frame_ = nullptr;
    CDesktopOptions* options_ = nullptr;
    QSplitter* outer_;
    QSplitter* inner_;
    CPerspectiveView* view_;
    COutputPane* output_;
    CToolView* tools_ = nullptr;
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
