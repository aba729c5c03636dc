#include "app/MainFrame.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <filesystem>

#include "app/DesktopOptions.h"
#include "app/InfoDialogs.h"
#include "app/MapWatcher.h"
#include "app/OptionsDlg.h"
#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/PlacementsPane.h"
#include "app/ProgressDialog.h"
#include "app/SelectionInfoDlg.h"
#include "app/SelectionInfoFollower.h"
#include "app/ShellPrompts.h"
#include "app/TagsPane.h"
#include "app/ToolView.h"
#include "bsp/ObjImporter.h"
#include "export/GltfExporter.h"
#include "export/GltfImport.h"
#include "gl/SceneFrame.h"
#include "input/ViewInput.h"
#include "session/ObjImport.h"

namespace vexlan {

namespace {

constexpr int kToolWidth = 300;
constexpr int kLogHeight = 150;
constexpr int kRetryMs = 500;

// Around a dialog and the work it starts: scene drawing off (unless the command never paused it)
// and back as it was however they end; then the keyboard goes back to the 3D view, so that its
// keys work at once.
class CDialogScope {
public:
    CDialogScope(CSceneState& scene, QWidget& view, bool pauseDrawing = true)
        : scene_(scene), view_(view), wasDrawing_(scene.DrawingEnabled()) {
        if (pauseDrawing)
            scene_.EnableDrawing(false);
    }
    ~CDialogScope() {
        scene_.EnableDrawing(wasDrawing_);
        view_.setFocus();
        view_.update();
    }
    CDialogScope(const CDialogScope&) = delete;
    CDialogScope& operator=(const CDialogScope&) = delete;

private:
    CSceneState& scene_;
    QWidget& view_;
    bool wasDrawing_;
};

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

std::string WhatHappened(DiskChange change) {
    switch (change) {
    case DiskChange::Changed:
        return " has changed on disk.\n";
    case DiskChange::CutShort:
        return " was cut short on disk; what was cut can no longer be read.\n";
    case DiskChange::Replaced:
        return " was replaced on disk by another file.\n";
    case DiskChange::Removed:
        return " was removed from disk.\n";
    case DiskChange::None:
        break;
    }
    return {};
}

// The one local map file a drag carries, if it carries one.
std::optional<std::string> DroppedMap(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().front();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(".map", Qt::CaseInsensitive))
        return std::nullopt;
    return url.toLocalFile().toStdString();
}

} // namespace

CMainFrame::CMainFrame(IShellPrompts& prompts) : prompts_(prompts) {
    SetTitleFor("");
    outer_ = new QSplitter(Qt::Vertical);
    inner_ = new QSplitter(Qt::Horizontal);
    view_ = new CPerspectiveView;
    output_ = new COutputPane;
    inner_->addWidget(view_);
    outer_->addWidget(inner_);
    outer_->addWidget(output_);
    setCentralWidget(outer_);
    statusBar()->showMessage("Ready");
    setAcceptDrops(true);
    watcher_ = std::make_unique<CMapWatcher>([this] { CheckDisk(); });
}

CMainFrame::~CMainFrame() = default;

COutputPane& CMainFrame::OutputPane() {
    output_->ShowPending();
    return *output_;
}

void CMainFrame::Attach(CSession& session, CSceneFrame& frame, CViewInput& input,
                        CDesktopOptions& options) {
    session_ = &session;
    options_ = &options;
    selectionInfo_ = new CSelectionInfoDlg(session.Settings(), this);
    selectionInfo_->hide();
    selectionFollower_ =
        std::make_unique<CSelectionInfoFollower>(session.Document(), *selectionInfo_);
    tools_ = new CToolView(session, input.PlacementKeys(), prompts_, view_, selectionInfo_);
    inner_->addWidget(tools_);
    placements_ = new CPlacementsPane(session, *view_, this);
    addDockWidget(Qt::RightDockWidgetArea, placements_);
    placements_->hide(); // until View > Placements shows it
    tags_ = new CTagsPane(session, prompts_, this);
    addDockWidget(Qt::RightDockWidgetArea, tags_);
    resizeDocks({tags_}, {420}, Qt::Horizontal);
    tags_->hide(); // until View > Tags shows it
    // A larger or smaller window changes the 3D view; the log and the tool panel keep the sizes
    // the user gave them.
    outer_->setStretchFactor(0, 1);
    outer_->setStretchFactor(1, 0);
    inner_->setStretchFactor(0, 1);
    inner_->setStretchFactor(1, 0);
    frame_ = &frame;
    view_->Attach(session, frame, input);
    view_->SetAfterFrame([this] {
        if (view_->SmoothFrames())
            tools_->ShowStatus();
    });
    subscription_ = std::make_unique<CDocumentSubscription>(session.Document(), *this);
    BuildMenus();
    BuildToolbar();
    ApplyOptions();
    RebuildRecentMenu();
    RefreshEditState();
}

void CMainFrame::ApplyOptions() {
    session_->Document().SetBackupBeforeFirstSave(options_->BackupBeforeSave());
    view_->SetSmoothFrames(options_->SmoothFrames());
    // With smooth frames an idle window draws nothing, and its status has nothing new to show.
    tools_->FollowFrames(options_->SmoothFrames());
    prompts_.SetStartFolder(options_->LastFolder().toStdString());
}

void CMainFrame::RestoreWindow() {
    // The classic 1024 x 768, but never larger than the screen at any scale factor.
    const QSize available =
        screen() != nullptr ? screen()->availableGeometry().size() * 0.9 : QSize(1024, 768);
    resize(QSize(1024, 768).boundedTo(available));
    const QByteArray geometry = options_->WindowGeometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    restoreState(options_->DockState());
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
    recent_ = file->addMenu("Recent Maps");
    AddAction(file, "reload", "Reload", "Opens the map again as it is on disk now",
              &CMainFrame::ReloadMap)
        ->setShortcut(QKeySequence("F5"));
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
    AddAction(file, "import-gltf", "Import from glTF...",
              "Brings the changes of an exported level edited in another program (Blender) back "
              "into the map",
              &CMainFrame::ImportGltf);
    file->addSeparator();
    QAction* exit = file->addAction("E&xit");
    exit->setStatusTip("Quit the application");
    exit->setShortcut(QKeySequence("Ctrl+Q"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    actions_["exit"] = exit;

    BuildEditMenu();
    BuildViewMenu();

    QMenu* tools = menuBar()->addMenu("Tools");
    AddAction(tools, "options", "Options...", nullptr, &CMainFrame::Options);
    AddAction(tools, "offsets", "Save Offset List...", nullptr, nullptr);

    QMenu* help = menuBar()->addMenu("&Help");
    QAction* controls = help->addAction("Controls...");
    controls->setStatusTip("Explains how to use the Vexlan controls");
    connect(controls, &QAction::triggered, this, [this] {
        CDialogScope scope(session_->Scene(), *view_);
        ShowControlsDialog(this);
    });
    actions_["controls"] = controls;
    QAction* about = help->addAction("&About Vexlan...");
    about->setStatusTip("Display program information, version number and copyright");
    connect(about, &QAction::triggered, this, [this] {
        CDialogScope scope(session_->Scene(), *view_, false);
        ShowAboutDialog(this);
    });
    actions_["about"] = about;
}

void CMainFrame::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    AddAction(edit, "undo", "Undo", "Takes back the last move or turn of an object",
              &CMainFrame::Undo)
        ->setShortcut(QKeySequence("Ctrl+Z"));
    AddAction(edit, "redo", "Redo", "Does again the move or turn last taken back",
              &CMainFrame::Redo)
        ->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
}

void CMainFrame::BuildViewMenu() {
    QMenu* menu = menuBar()->addMenu("&View");
    QAction* tags = tags_->toggleViewAction();
    tags->setText("Tags");
    tags->setStatusTip("Shows every tag of the map, with bitmap and model previews");
    menu->addAction(tags);
    actions_["view-tags"] = tags;
    QAction* placements = placements_->toggleViewAction();
    placements->setText("Placements");
    placements->setStatusTip("Shows every placed object in a table");
    menu->addAction(placements);
    actions_["placements"] = placements;
    QAction* goTo =
        AddAction(menu, "goto", "Go to Selection", "Brings the camera to the selected object",
                  &CMainFrame::GoToSelection);
    // F is the 3D view's own key: elsewhere it is typed as a letter.
    goTo->setShortcut(QKeySequence("F"));
    goTo->setShortcutContext(Qt::WidgetShortcut);
    view_->addAction(goTo);
}

void CMainFrame::BuildToolbar() {
    QToolBar* toolbar = addToolBar("Standard");
    toolbar->setObjectName("standard"); // the window's saved state knows it by this
    toolbar->setMovable(true);
    actions_["open"]->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actions_["save"]->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    toolbar->addAction(actions_["open"]);
    toolbar->addAction(actions_["save"]);
    toolbar->addSeparator();
    QAction* copy = toolbar->addAction(style()->standardIcon(QStyle::SP_FileIcon), "Copy");
    copy->setEnabled(false);
    toolbar->addSeparator();
    toolbar->addAction(actions_["about"]);
    QAction* unused =
        toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), "");
    unused->setEnabled(false);
    actions_["toolbar-copy"] = copy;
}

void CMainFrame::RebuildRecentMenu() {
    recent_->clear();
    const QStringList maps = options_->RecentMaps();
    for (int i = 0; i < maps.size(); ++i) {
        QString shown = maps[i];
        QAction* action =
            recent_->addAction(QString("&%1 %2").arg(i + 1).arg(shown.replace("&", "&&")));
        connect(action, &QAction::triggered, this,
                [this, path = maps[i].toStdString()] { OpenMapAsked(path); });
    }
    recent_->setEnabled(!maps.isEmpty());
}

void CMainFrame::PlacePanes() {
    const int log =
        options_ != nullptr && options_->LogHeight() > 0 ? options_->LogHeight() : kLogHeight;
    const int tools =
        options_ != nullptr && options_->ToolWidth() > 0 ? options_->ToolWidth() : kToolWidth;
    // The handle between two panes takes its own few pixels out of the first pane.
    outer_->setSizes({outer_->height() - log - outer_->handleWidth(), log});
    inner_->setSizes({inner_->width() - tools - inner_->handleWidth(), tools});
}

// The panes are placed until the window is first shown at its size; from then on the splitters
// keep the sizes the user drags.
void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!panesPlaced_ && !(windowState() & Qt::WindowMinimized))
        PlacePanes();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!panesPlaced_) {
        PlacePanes();
        panesPlaced_ = true;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (session_ != nullptr && !MayLetGoOfChanges()) {
        event->ignore();
        return;
    }
    if (options_ != nullptr) {
        options_->SetWindow(saveGeometry(), outer_->sizes().value(1), inner_->sizes().value(1));
        options_->SetDockState(saveState());
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Back from the program that rebuilt the map: look at once, whatever the watch has seen.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, [this] { CheckDisk(); });
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedMap(event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const auto path = DroppedMap(event->mimeData());
    if (!path)
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: the program it came from waits for its end.
    QTimer::singleShot(0, this, [this, path = *path] { OpenMapAsked(path); });
}

void CMainFrame::DocumentChanged(const DocumentChange& change) {
    if (change.history || change.MapReplaced())
        RefreshEditState();
    view_->update();
}

void CMainFrame::SetTitleFor(const std::string& path) {
    setWindowTitle(path.empty() ? "Untitled - Vexlan" : Text(path + "[*] - Vexlan"));
}

void CMainFrame::RefreshEditState() {
    if (session_ == nullptr)
        return;
    const CDocument& document = session_->Document();
    setWindowModified(document.IsModified());
    QAction* undo = actions_.at("undo");
    undo->setText(document.CanUndo() ? Text("Undo " + document.UndoLabel()) : "Undo");
    undo->setEnabled(document.CanUndo());
    QAction* redo = actions_.at("redo");
    redo->setText(document.CanRedo() ? Text("Redo " + document.RedoLabel()) : "Redo");
    redo->setEnabled(document.CanRedo());
    actions_.at("reload")->setEnabled(document.IsOpen());
}

bool CMainFrame::MayLetGoOfChanges() {
    if (!session_->Document().IsModified())
        return true;
    CDialogScope scope(session_->Scene(), *view_);
    const std::string name = QFileInfo(Text(shownPath_)).fileName().toStdString();
    switch (prompts_.AskSaveChanges("The changes to " + name + " are not saved. Save them?")) {
    case SaveChoice::Save:
        return session_->Save();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

void CMainFrame::Opened(const std::string& shownPath, bool remember) {
    shownPath_ = shownPath;
    SetTitleFor(shownPath);
    toldChange_ = DiskChange::None;
    const QFileInfo file(Text(shownPath));
    options_->SetLastFolder(file.absolutePath());
    prompts_.SetStartFolder(file.absolutePath().toStdString());
    if (remember) {
        options_->AddRecentMap(file.absoluteFilePath());
        RebuildRecentMenu();
    }
    WatchOpenMap();
}

void CMainFrame::WatchOpenMap() {
    const CLoadedMap& map = session_->Map();
    if (!map.IsOpen()) {
        watcher_->Watch({});
        return;
    }
    watcher_->Watch({Text(map.File().Path()), Text(map.Textures().BitmapsPathInUse())});
}

void CMainFrame::OpenCacheFile() {
    CDialogScope scope(session_->Scene(), *view_);
    const auto path = prompts_.OpenFileName(
        "Open Cache File", "Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|", "*.*");
    if (path)
        OpenMapAsked(*path);
}

void CMainFrame::OpenMapAsked(const std::string& path) {
    if (MayLetGoOfChanges())
        OpenMap(path);
}

bool CMainFrame::OpenMap(const std::string& path) {
    bool opened = false;
    {
        CWaitScope wait(prompts_);
        view_->WithContext([&] { opened = session_->Open(path); });
    }
    // A file that did not open leaves the map open before, title and all.
    if (opened)
        Opened(path, true);
    return opened;
}

void CMainFrame::CloseMap() {
    if (session_->Document().IsModified()) {
        if (!MayLetGoOfChanges())
            return;
    } else if (!prompts_.AskYesNo("Are you sure you want to close this file?")) {
        return;
    }
    view_->WithContext([this] { session_->Close(); });
    selectionInfo_->SetText({});
    shownPath_.clear();
    SetTitleFor("");
    toldChange_ = DiskChange::None;
    WatchOpenMap();
}

void CMainFrame::SaveChanges() {
    CDialogScope scope(session_->Scene(), *view_);
    session_->Save(); // says itself whether the changes were saved
}

void CMainFrame::Undo() {
    session_->Undo();
}

void CMainFrame::Redo() {
    session_->Redo();
}

void CMainFrame::ReloadMap() {
    if (!session_->Document().IsOpen() || !MayLetGoOfChanges())
        return;
    bool reloaded = false;
    {
        CWaitScope wait(prompts_);
        view_->WithContext([&] { reloaded = session_->Reload(); });
    }
    if (reloaded)
        Opened(shownPath_, false);
}

void CMainFrame::CheckDisk() {
    if (session_ == nullptr || !session_->Document().IsOpen() || checkingDisk_)
        return;
    if (QApplication::activeModalWidget() != nullptr) {
        if (!retryPending_) { // asked once the dialog is gone
            retryPending_ = true;
            QTimer::singleShot(kRetryMs, this, [this] {
                retryPending_ = false;
                CheckDisk();
            });
        }
        return;
    }
    const DiskChange change = session_->Document().CheckOnDisk();
    if (change == DiskChange::None || change == toldChange_)
        return;
    toldChange_ = change;
    checkingDisk_ = true;
    const std::string file = session_->Document().ChangedFile();
    output_->Print(file + WhatHappened(change), Tone::Failure);
    if (options_->ReloadAutomatically() && !session_->Document().IsModified())
        ReloadMap();
    else if (prompts_.AskYesNo(file + " has changed on disk. Reload the map now?"))
        ReloadMap();
    checkingDisk_ = false;
}

void CMainFrame::Options() {
    CDialogScope scope(session_->Scene(), *view_);
    COptionsDlg dialog(
        session_->Settings(), prompts_,
        [this](float far, bool invert) {
            session_->Camera().SetInvertMouse(invert);
            view_->WithContext([&] { frame_->ApplyViewSettings(far); });
        },
        this, options_);
    if (dialog.exec() == QDialog::Accepted)
        ApplyOptions();
    prompts_.SetStartFolder(options_->LastFolder().toStdString()); // Browse may have moved it
}

void CMainFrame::OpenCompressedFile() {
    CDialogScope scope(session_->Scene(), *view_);
    const auto path = prompts_.OpenFileName(
        "Open Compressed File", "Halo Compressed Files  (*.map)|*.map|All Files (*.*)|*.*|", "*.*");
    if (!path || !MayLetGoOfChanges())
        return;
    bool opened = false;
    view_->WithContext([&] { opened = session_->OpenCompressed(*path); });
    // The title names the compressed file, once it did open.
    if (opened)
        Opened(*path, false);
}

void CMainFrame::SaveMapAsCompressed() {
    CDialogScope scope(session_->Scene(), *view_);
    const auto path =
        prompts_.SaveFileName("Save Map as Compressed",
                              "Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|", "*.*", "");
    if (path)
        session_->Compress(*path);
}

void CMainFrame::ExportMesh() {
    const CBspManager& bsps = session_->Map().Bsps();
    if (bsps.GetBspCount() == 0) {
        prompts_.ShowMessage("No BSP loaded");
        view_->setFocus();
        return;
    }
    CDialogScope scope(session_->Scene(), *view_);
    const std::string name = bsps.GetBspName(session_->Document().ShownBsp());
    const auto path = prompts_.SaveFileName("Export mesh to obj",
                                            "Wavefront Model  (*.obj)|*.obj|All Files (*.*)|*.*|",
                                            "*.obj", name.substr(name.find_last_of('\\') + 1));
    if (path && session_->ExportObj(*path))
        prompts_.ShowMessage("Export complete.");
}

void CMainFrame::ExportLevel() {
    CNoProgress none;
    const CLoadedMap& map = session_->Map();
    if (!map.IsOpen()) {
        session_->Tell(ExportGltf(map, {}, session_->Shell().log, none)); // says so
        return;
    }
    CDialogScope scope(session_->Scene(), *view_);
    const std::string name = std::filesystem::path(map.File().Path()).stem().string();
    const auto path = prompts_.SaveFileName(
        "Export level to glTF",
        "glTF Binary  (*.glb)|*.glb|glTF with separate files  (*.gltf)|*.gltf|All Files (*.*)|*.*|",
        "*.glb", name + ".glb");
    if (!path)
        return;
    GltfExportOptions options;
    options.path = *path;
    // The level as the view shows it: the current BSP with every object.
    options.bsp = session_->Document().ShownBsp();
    const std::string extension = std::filesystem::path(*path).extension().string();
    options.separateFiles =
        QString::fromStdString(extension).compare(".gltf", Qt::CaseInsensitive) == 0;
    Outcome status = Outcome::Ok();
    {
        CWaitScope wait(prompts_);
        CProgressDialog progress(this, "Exporting the level...");
        status = ExportGltf(map, options, session_->Shell().log, progress);
    }
    session_->Tell(status);
}

void CMainFrame::GoToSelection() {
    placements_->GoToSelection();
}

void CMainFrame::ImportMesh() {
    if (session_->Map().Bsps().GetBspCount() == 0) {
        prompts_.ShowMessage("No BSP loaded");
        view_->setFocus();
        return;
    }
    CDialogScope scope(session_->Scene(), *view_);
    const auto path = prompts_.OpenFileName(
        "Import mesh from obj", "Wavefront Model  (*.obj)|*.obj|All Files  (*.*)|*.*|", "*.obj");
    if (!path)
        return;
    // The groups of an OBJ export of the BSP shown go back into it.
    Result<ImportPlan> plan =
        PlanObjImport(session_->Map(), session_->Document().ShownBsp(), *path, *output_);
    if (!plan) {
        session_->Tell(plan.HowItEnded());
        return;
    }
    ApplyImport("Import mesh from obj", plan.Value());
}

void CMainFrame::ImportGltf() {
    if (!session_->Map().IsOpen()) {
        prompts_.ShowMessage("No map is open.");
        view_->setFocus();
        return;
    }
    CDialogScope scope(session_->Scene(), *view_);
    const auto path = prompts_.OpenFileName(
        "Import from glTF", "glTF  (*.glb;*.gltf)|*.glb;*.gltf|All Files (*.*)|*.*|", "*.glb");
    if (!path)
        return;
    Result<ImportPlan> plan = [&] {
        CWaitScope wait(prompts_);
        return PlanGltfImport(session_->Map(), *path);
    }();
    if (!plan) {
        session_->Tell(plan.HowItEnded());
        return;
    }
    ApplyImport("Import from glTF", plan.Value());
}

void CMainFrame::ApplyImport(const std::string& title, const ImportPlan& plan) {
    const CLoadedMap& map = session_->Map();
    ImportPreview preview;
    preview.title = title;
    preview.file = plan.file;
    for (int deleting = 0; deleting < 2; ++deleting) {
        preview.summary[deleting] = ImportSummary(plan, deleting == 1);
        preview.details[deleting] = ImportDetails(map, plan, deleting == 1);
        preview.changes[deleting] = plan.ChangesSomething(deleting == 1);
    }
    preview.offerDelete = !plan.missing.empty();
    const auto choice = prompts_.PreviewImport(preview);
    if (!choice)
        return;
    const bool deleting = choice->deleteMissing;
    auto edit = ImportEdit(map, plan, deleting);
    if (!edit) {
        session_->Tell(edit.HowItEnded());
        return;
    }
    if (!session_->Apply(std::move(edit.Value())))
        return;
    std::string told = "Imported " + plan.file + ": " + preview.summary[deleting] + "\n";
    for (const std::string& line : preview.details[deleting])
        told += "    " + line + "\n";
    output_->Print(told, Tone::Heading);
}

} // namespace vexlan
