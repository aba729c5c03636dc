#pragma once

#include <QMainWindow>
#include <QSplitter>
#include <map>

#include "session/ViewHooks.h"

namespace vexlan {

class COutputPane;
class CPerspectiveView;
class CSceneFrame;
class CSelectionInfoDlg;
class CSession;
class CToolView;
class IShellPrompts;

// The main window: menu, toolbar, status bar and title, the 3D view, the tool panel and the log,
// and the commands of the menus.
class CMainFrame : public QMainWindow, public IViewHooks {
public:
    explicit CMainFrame(IShellPrompts& prompts);
    // The panes exist before the components, which report to them; then the components come in.
    void Attach(CSession& session, CSceneFrame& frame);

    COutputPane& OutputPane() { return *output_; }
    CPerspectiveView& PerspectiveView() { return *view_; }
    CSelectionInfoDlg& SelectionInfo() { return *selectionInfo_; }
    CToolView& ToolView() { return *tools_; }
    QAction* Action(const std::string& name) const { return actions_.at(name); }
    QSplitter* OuterSplitter() const { return outer_; }
    QSplitter* InnerSplitter() const { return inner_; }

    void RefreshForMap() override;
    void MapShown() override;

    // The commands, also run by tests.
    void OpenCacheFile();
    void OpenMap(const std::string& path);
    void CloseMap();
    void SaveChanges();
    void Options();
    void OpenCompressedFile();
    void SaveMapAsCompressed();
    void ExportMesh();
    void ExportLevel();
    void ImportMesh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void BuildToolbar();
    QAction* AddAction(QMenu* menu, const std::string& name, const char* text, const char* prompt,
                       void (CMainFrame::*command)());
    void SetTitleFor(const std::string& path);

    IShellPrompts& prompts_;
    CSession* session_ = nullptr;
    CSceneFrame* frame_ = nullptr;
    QSplitter* outer_;
    QSplitter* inner_;
    CPerspectiveView* view_;
    COutputPane* output_;
    CToolView* tools_ = nullptr;
    CSelectionInfoDlg* selectionInfo_ = nullptr;
    std::map<std::string, QAction*> actions_;
};

} // namespace vexlan
