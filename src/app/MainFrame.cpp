#include "app/MainFrame.h"

#include <QMenuBar>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>
#include <filesystem>

#include "app/InfoDialogs.h"
#include "app/OptionsDlg.h"
#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/ProgressDialog.h"
#include "app/SelectionInfoDlg.h"
#include "app/ShellPrompts.h"
#include "app/ToolView.h"
#include "bsp/ObjImporter.h"
#include "export/GltfExporter.h"
#include "gl/SceneFrame.h"

namespace vexlan {

namespace {

constexpr int kToolWidth = 300;
constexpr int kLogHeight = 150;

// Scene drawing stays off while a dialog and the work it starts run, and comes back on
// however they end.
class CDrawingPause {
public:
    explicit CDrawingPause(CSceneState& scene) : scene_(scene) { scene_.EnableDrawing(false); }
    ~CDrawingPause() { scene_.EnableDrawing(true); }
    CDrawingPause(const CDrawingPause&) = delete;
    CDrawingPause& operator=(const CDrawingPause&) = delete;

private:
    CSceneState& scene_;
};

} // namespace

CMainFrame::CMainFrame(IShellPrompts& prompts) : prompts_(prompts) {
    setWindowTitle("Untitled - Vexlan");
    outer_ = new QSplitter(Qt::Vertical);
    inner_ = new QSplitter(Qt::Horizontal);
    view_ = new CPerspectiveView;
    output_ = new COutputPane;
    inner_->addWidget(view_);
    outer_->addWidget(inner_);
    outer_->addWidget(output_);
    setCentralWidget(outer_);
    statusBar()->showMessage("Ready");
}

void CMainFrame::Attach(CSession& session, CSceneFrame& frame) {
    session_ = &session;
    selectionInfo_ = new CSelectionInfoDlg(session.settings, this);
    selectionInfo_->hide();
    tools_ = new CToolView(session, prompts_, view_, selectionInfo_);
    inner_->addWidget(tools_);
    frame_ = &frame;
    view_->Attach(session, frame);
    BuildMenus();
    BuildToolbar();
}

QAction* CMainFrame::AddAction(QMenu* menu, const std::string& name, const char* text,
                               const char* prompt, void (CMainFrame::*command)()) {
    QAction* action = menu->addAction(text);
    if (prompt != nullptr)
        action->setStatusTip(prompt);
    if (command != nullptr)
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    else
        action->setEnabled(false);
    actions_[name] = action;
    return action;
}

void CMainFrame::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    AddAction(file, "open", "Open Cache File...", "Opens a decompressed Halo cache file",
              &CMainFrame::OpenCacheFile)
        ->setShortcut(QKeySequence("Ctrl+O"));
    AddAction(file, "close", "Close", nullptr, &CMainFrame::CloseMap);
    AddAction(file, "open-compressed", "Open Compressed File...",
              "Opens a compressed Halo cache file", &CMainFrame::OpenCompressedFile);
    AddAction(file, "save", "Save Changes", "Saves edits to the currently open map file",
              &CMainFrame::SaveChanges)
        ->setShortcut(QKeySequence("Ctrl+S"));
    file->addSeparator();
    AddAction(file, "save-compressed", "Save Map as Compressed...",
              "Save opened map to compressed format", &CMainFrame::SaveMapAsCompressed);
    file->addSeparator();
    AddAction(file, "export", "Export mesh to obj...",
              "Saves the currently loaded map to Wavefront .obj format", &CMainFrame::ExportMesh);
    AddAction(file, "export-gltf", "Export level to glTF...",
              "Saves the level with its textures and objects as glTF 2.0",
              &CMainFrame::ExportLevel);
    AddAction(file, "import", "Import mesh from obj...", "Import a modified mesh to the map",
              &CMainFrame::ImportMesh);
    file->addSeparator();
    QAction* exit = file->addAction("E&xit");
    exit->setStatusTip("Quit the application");
    exit->setShortcut(QKeySequence("Ctrl+Q"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    actions_["exit"] = exit;

    QMenu* tools = menuBar()->addMenu("Tools");
    AddAction(tools, "options", "Options...", nullptr, &CMainFrame::Options);
    AddAction(tools, "offsets", "Save Offset List...", nullptr, nullptr);

    QMenu* help = menuBar()->addMenu("&Help");
    QAction* controls = help->addAction("Controls...");
    controls->setStatusTip("Explains how to use the Vexlan controls");
    connect(controls, &QAction::triggered, this, [this] {
        CDrawingPause pause(session_->scene);
        ShowControlsDialog(this);
    });
    actions_["controls"] = controls;
    QAction* about = help->addAction("&About Vexlan...");
    about->setStatusTip("Display program information, version number and copyright");
    connect(about, &QAction::triggered, this, [this] { ShowAboutDialog(this); });
    actions_["about"] = about;
}

void CMainFrame::BuildToolbar() {
    QToolBar* toolbar = addToolBar("Standard");
    toolbar->setMovable(true);
    QAction* copy = toolbar->addAction(style()->standardIcon(QStyle::SP_FileIcon), "Copy");
    copy->setEnabled(false);
    toolbar->addSeparator();
    toolbar->addAction(actions_["about"]);
    QAction* unused =
        toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "");
    unused->setEnabled(false);
    actions_["toolbar-copy"] = copy;
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (windowState() & Qt::WindowMinimized)
        return;
    const int width = outer_->width();
    const int height = outer_->height();
    // The handle between two panes takes its own few pixels out of the first pane.
    outer_->setSizes({height - kLogHeight - outer_->handleWidth(), kLogHeight});
    inner_->setSizes({width - kToolWidth - inner_->handleWidth(), kToolWidth});
}

void CMainFrame::RefreshForMap() {
    if (tools_ != nullptr)
        tools_->RefreshForMap();
}

void CMainFrame::MapShown() {
    view_->update();
}

void CMainFrame::SetTitleFor(const std::string& path) {
    setWindowTitle(path.empty() ? "Untitled - Vexlan" : QString::fromStdString(path + " - Vexlan"));
}

void CMainFrame::OpenCacheFile() {
    CDrawingPause pause(session_->scene);
    const auto path = prompts_.OpenFileName(
        "Open Cache File", "Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|", "*.*");
    if (path)
        OpenMap(*path);
}

void CMainFrame::OpenMap(const std::string& path) {
    bool opened = false;
    {
        CWaitScope wait(prompts_);
        view_->WithContext([&] { opened = session_->Open(path); });
    }
    SetTitleFor(opened ? path : "");
}

void CMainFrame::CloseMap() {
    if (!prompts_.AskYesNo("Are you sure you want to close this file?"))
        return;
    view_->WithContext([this] { session_->Close(); });
    tools_->ClearForClose();
}

void CMainFrame::SaveChanges() {
    CDrawingPause pause(session_->scene);
    session_->SaveChanges(); // says itself whether the changes were saved
}

void CMainFrame::Options() {
    CDrawingPause pause(session_->scene);
    COptionsDlg dialog(
        session_->settings, prompts_,
        [this](float far, bool invert) {
            view_->WithContext([&] { frame_->ApplyViewSettings(far, invert); });
        },
        this);
    dialog.exec();
}

void CMainFrame::OpenCompressedFile() {
    CDrawingPause pause(session_->scene);
    const auto path = prompts_.OpenFileName(
        "Open Compressed File", "Halo Compressed Files  (*.map)|*.map|All Files (*.*)|*.*|", "*.*");
    if (!path)
        return;
    SetTitleFor(*path);
    view_->WithContext([&] { session_->OpenCompressed(*path); });
}

void CMainFrame::SaveMapAsCompressed() {
    CDrawingPause pause(session_->scene);
    const auto path =
        prompts_.SaveFileName("Save Map as Compressed",
                              "Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|", "*.*", "");
    if (path)
        session_->Compress(*path);
}

void CMainFrame::ExportMesh() {
    if (session_->bspManager.BspCount() == 0) {
        prompts_.ShowMessage("No BSP loaded");
        return;
    }
    CDrawingPause pause(session_->scene);
    const std::string name = session_->bspManager.GetBspName();
    const auto path = prompts_.SaveFileName("Export mesh to obj",
                                            "Wavefront Model  (*.obj)|*.obj|All Files (*.*)|*.*|",
                                            "*.obj", name.substr(name.find_last_of('\\') + 1));
    if (path && session_->ExportObj(*path))
        prompts_.ShowMessage("Export complete.");
}

void CMainFrame::ExportLevel() {
    CNoProgress none;
    if (!session_->mapFile.IsLoaded()) {
        session_->Report(ExportGltf(*session_, {}, session_->Shell().log, none)); // says so
        return;
    }
    CDrawingPause pause(session_->scene);
    const std::string name = std::filesystem::path(session_->mapFile.Path()).stem().string();
    const auto path = prompts_.SaveFileName(
        "Export level to glTF",
        "glTF Binary  (*.glb)|*.glb|glTF with separate files  (*.gltf)|*.gltf|All Files (*.*)|*.*|",
        "*.glb", name + ".glb");
    if (!path)
        return;
    GltfExportOptions options;
    options.path = *path;
    // The level as the view shows it: the current BSP with every object.
    options.bsp = session_->bspManager.CurrentBsp();
    const std::string extension = std::filesystem::path(*path).extension().string();
    options.separateFiles =
        QString::fromStdString(extension).compare(".gltf", Qt::CaseInsensitive) == 0;
    Status status;
    {
        CWaitScope wait(prompts_);
        CProgressDialog progress(this, "Exporting the level...");
        status = ExportGltf(*session_, options, session_->Shell().log, progress);
    }
    session_->Report(status);
}

void CMainFrame::ImportMesh() {
    const auto path = prompts_.OpenFileName(
        "Import mesh from obj", "Wavefront Model  (*.obj)|*.obj|All Files  (*.*)|*.*|", "*.obj");
    if (!path)
        return;
    CObjImporter importer(*output_);
    session_->Report(importer.Import(*path));
}

} // namespace vexlan
