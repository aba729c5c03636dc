/*
 * The main window. It holds the 3D view over the log in a vertical splitter, keeps the tool panel,
 * placements and tags panes as tabbed docks, and stores its menu and toolbar actions by name in
 * actions_. Most commands and events use session_, the docks and actions_ without checks, so they
 * expect Attach to have run. Commands go through the session and its document, and document
 * changes come back through DocumentChanged, which refreshes which actions are enabled. Dialogs
 * are wrapped in CDialogScope, and a file watcher plus activation checks compare the open map with
 * the disk and offer a reload.
 */
#include "app/MainFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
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
#include "app/ToolbarIcons.h"
#include "bsp/ObjImporter.h"
#include "export/GltfExporter.h"
#include "export/GltfImport.h"
#include "gl/SceneFrame.h"
#include "input/PlacementDrag.h"
#include "input/ViewInput.h"
#include "session/MapInfo.h"
#include "session/ObjImport.h"
#include "session/RecordEdits.h"
#include "session/Session.h"
#include "view/Controls.h"

namespace vexlan {

namespace {

// Applied through resizeDocks both when the docks are first made and on Reset Layout.
constexpr int kDockWidth = 330; // the tool panel's, and the tabs' beside it
constexpr int kLogHeight = 150;
// The delay before CheckDisk tries again while a modal dialog is open.
constexpr int kRetryMs = 500;
// The saved window state of the tool panel as a dock; states of the panel as a column are not read.
constexpr int kLayoutVersion = 1;

// Around a dialog and the work it starts: scene drawing off (unless the command never paused it)
// and back as it was however they end; then the keyboard goes back to the 3D view, so that its
// keys work at once.
class CDialogScope {
public:
    // The scope records the drawing state before pausing, so a nested scope restores what its
    // outer scope had set rather than forcing drawing on.
    CDialogScope(CSceneState& scene, QWidget& view, bool pauseDrawing = true)
        : scene_(scene), view_(view), wasDrawing_(scene.DrawingEnabled()) {
        if (pauseDrawing)
            scene_.EnableDrawing(false);
    }
    // The destructor runs on every way out of the enclosing block, including the early returns
    // after a cancelled file dialog.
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

// Returns the tail of a sentence that follows a file name; None gives an empty string.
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

// Where Save As and Save a Copy write what the dialog chose.
// A compressed map chosen compressed keeps its own form.
SaveTarget TargetOf(const MapFileChoice& choice, FileKind open) {
    // An uncompressed choice always gives Plain. A compressed choice keeps the open file's kind,
    // unless the open file is Plain, in which case it becomes CompressedZlib.
    if (!choice.compressed)
        return {choice.path, FileKind::Plain};
    return {choice.path, open == FileKind::Plain ? FileKind::CompressedZlib : open};
}

// The one local map file a drag carries, if it carries one.
std::optional<std::string> DroppedMap(const QMimeData* data) {
    // A drag with no URLs or with several URLs is refused, so a multi-file drop is never accepted.
    if (data == nullptr || !data->hasUrls() || data->urls().size() != 1)
        return std::nullopt;
    const QUrl url = data->urls().front();
    // The extension test ignores case, so ".MAP" also qualifies; URLs that are not local files are
    // refused.
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(".map", Qt::CaseInsensitive))
        return std::nullopt;
    return url.toLocalFile().toStdString();
}

} // namespace

// Only the view/log splitter and the watcher are built here; everything that needs the session
// waits for Attach. The watcher's callback goes to CheckDisk, which returns at once while session_
// is still null.
CMainFrame::CMainFrame(IShellPrompts& prompts) : prompts_(prompts) {
    SetTitleFor("");
    outer_ = new QSplitter(Qt::Vertical);
    view_ = new CPerspectiveView;
    output_ = new COutputPane;
    outer_->addWidget(view_);
    outer_->addWidget(output_);
    setCentralWidget(outer_);
    statusBar()->showMessage("Ready");
    setAcceptDrops(true);
    watcher_ = std::make_unique<CMapWatcher>([this] { CheckDisk(); });
}

CMainFrame::~CMainFrame() {
    // The docks go with the window's base class, after this class's part is gone: what they tell
    // of themselves on the way must not reach it.
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{toolDock_, placements_, tags_}) {
        // The docks are null when Attach never ran.
        if (dock != nullptr)
            disconnect(dock, nullptr, this, nullptr);
    }
}

COutputPane& CMainFrame::OutputPane() {
    output_->ShowPending();
    return *output_;
}

// The order of steps matters. The selection dialog must exist before CToolView and the follower,
// which take it. The docks must exist before BuildMenus, because BuildViewMenu takes their toggle
// actions. The actions must exist before the "add" connection, ApplyShortcuts and
// RefreshEditState, which look actions up with at() and would throw on a missing name.
void CMainFrame::Attach(CSession& session, CSceneFrame& frame, CViewInput& input,
                        CDesktopOptions& options) {
    session_ = &session;
    options_ = &options;
    selectionInfo_ = new CSelectionInfoDlg(session.Settings(), this);
    selectionInfo_->hide();
    selectionFollower_ =
        std::make_unique<CSelectionInfoFollower>(session.Document(), *selectionInfo_);
    tools_ = new CToolView(session.Face(), {session.Camera(), session.Scene(), frame.Meter()},
                           input.PlacementKeys(), prompts_, view_, selectionInfo_);
    toolDock_ = new QDockWidget("Tools", this);
    toolDock_->setObjectName("tools"); // the window's saved state knows the dock by it
    toolDock_->setWidget(tools_);
    placements_ = new CPlacementsPane(session.Face(), session.Settings(), session.Camera().Camera(),
                                      *view_, this);
    tags_ = new CTagsPane(session.Document(), session.Teller(), prompts_, this);
    // One dock area, the panes its tabs: side by side they would leave the view a sliver.
    AddDock(toolDock_);
    AddDock(placements_);
    AddDock(tags_);
    tabifyDockWidget(toolDock_, placements_);
    tabifyDockWidget(toolDock_, tags_);
    placements_->hide(); // until View > Placements shows it
    tags_->hide();       // until View > Tags shows it
    toolDock_->raise();
    resizeDocks({toolDock_}, {kDockWidth}, Qt::Horizontal);
    // A larger or smaller window changes the 3D view; the log keeps the height the user gave it.
    outer_->setStretchFactor(0, 1);
    outer_->setStretchFactor(1, 0);
    frame_ = &frame;
    view_->Attach(session.Face(), session.Camera(), session.Settings(), frame, input);
    // After each frame, the panel's status is refreshed only when smooth frames are on, while
    // FrameDrawn runs on every frame.
    view_->SetAfterFrame([this] {
        if (view_->SmoothFrames())
            tools_->ShowStatus();
        tools_->FrameDrawn();
    });
    // Hints stay in the status bar for 6000 ms unless another message replaces them.
    view_->SetHint([this](const QString& text) { statusBar()->showMessage(text, 6000); });
    subscription_ = std::make_unique<CDocumentSubscription>(session.Document(), *this);
    BuildMenus();
    BuildToolbar();
    // This must follow BuildMenus, since actions_.at("add") throws std::out_of_range until that
    // action is registered.
    connect(placements_->addButton, &QPushButton::clicked, actions_.at("add"), &QAction::trigger);
    // The view starts in the mode the user chose last (Lit for a new user), and keeps each choice.
    session.Scene().SetRenderMode(static_cast<RenderMode>(options.ViewMode()));
    // Brings the navigate panel's combo in line with the mode that was just set.
    tools_->navigate->ShowRenderMode();
    // Only activated, which the user's own pick emits, stores the mode; ShowRenderMode's
    // programmatic change just above is not saved back.
    connect(tools_->navigate->renderModes, &QComboBox::activated, this,
            [this](int index) { options_->SetViewMode(index); });
    ApplyShortcuts();
    ApplyOptions();
    RebuildRecentMenu();
    RefreshEditState();
    // Taken after every dock and the toolbar exist, so ResetLayout's restoreState has them all to
    // place.
    firstLayout_ = saveState(kLayoutVersion);
}

// Every dock starts in the right area. Changes to its visibility, floating state or area all rerun
// FitDocks, so the width caps follow the layout.
void CMainFrame::AddDock(QDockWidget* dock) {
    addDockWidget(Qt::RightDockWidgetArea, dock);
    // Shown from the View menu: in front of the tabs it shares its place with.
    connect(dock->toggleViewAction(), &QAction::triggered, dock, [dock](bool shown) {
        if (shown)
            dock->raise();
    });
    for (auto changed : {&QDockWidget::visibilityChanged, &QDockWidget::topLevelChanged})
        connect(dock, changed, this, [this] { FitDocks(); });
    connect(dock, &QDockWidget::dockLocationChanged, this, [this] { FitDocks(); });
}

void CMainFrame::FitDocks() {
    // The docks beside the view share what its share leaves, area by area; docks above or below
    // it take height, not width.
    if (toolDock_ == nullptr)
        return;
    // All three docks are created together in Attach, so none of them is null past the check
    // above.
    QDockWidget* const docks[] = {toolDock_, placements_, tags_};
    int areas = 0;
    for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea}) {
        // any_of yields a bool, so each side adds 0 or 1, and areas ends between 0 and 2.
        areas += std::any_of(std::begin(docks), std::end(docks), [&](QDockWidget* dock) {
            return dock->isVisibleTo(this) && !dock->isFloating() && dockWidgetArea(dock) == area;
        });
    }
    const int separators = areas * style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent);
    // The room is the width the view's share leaves, less one separator for each side in use.
    const int room = static_cast<int>(width() * (1.0 - kViewShare)) - separators;
    // The max(1, ...) calls keep the divisor and the cap positive. With a room of 500 and both
    // sides in use, each docked dock may be at most 250 wide; with no side in use, the divisor is
    // clamped to 1.
    const int widest = std::max(1, room / std::max(1, areas));
    for (QDockWidget* dock : docks)
        dock->setMaximumWidth(dock->isFloating() ? QWIDGETSIZE_MAX : widest);
}

void CMainFrame::ApplyShortcuts() {
    // Only controls that have both a command and a shortcut get one. at() throws for a command
    // name with no action, so every such name in kControls must already be registered by
    // BuildMenus.
    for (const Control& control : kControls) {
        if (control.command != nullptr && control.shortcut != nullptr)
            actions_.at(control.command)
                ->setShortcuts(QKeySequence::listFromString(control.shortcut));
    }
}

// After the first arrangement is restored, every dock is docked again and the tool panel and the
// log are shown again. The log then gets kLogHeight, and the width caps are worked out anew.
void CMainFrame::ResetLayout() {
    restoreState(firstLayout_, kLayoutVersion);
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{toolDock_, placements_, tags_})
        dock->setFloating(false);
    toolDock_->show();
    toolDock_->raise();
    output_->show();
    resizeDocks({toolDock_}, {kDockWidth}, Qt::Horizontal);
    // With a splitter height of 700 and a handle 5 wide, the view gets 545 and the log gets 150.
    outer_->setSizes({outer_->height() - kLogHeight - outer_->handleWidth(), kLogHeight});
    FitDocks();
}

void CMainFrame::CopySelection() {
    // A selection in the log takes precedence; only when nothing in the log is selected is the
    // Selection Info text copied.
    QString log = output_->textCursor().selectedText();
    // The log's own copy turns its paragraph breaks into line breaks; selectedText keeps U+2029.
    const QString text = !log.isEmpty() ? log.replace(QChar::ParagraphSeparator, '\n')
                                        : selectionInfo_->text->toPlainText();
    // When both are empty, only a status message appears and the clipboard is left alone.
    if (text.isEmpty()) {
        statusBar()->showMessage("Nothing to copy: select log lines, or pick an object", 4000);
        return;
    }
    QApplication::clipboard()->setText(text);
    statusBar()->showMessage(!log.isEmpty() ? "Log lines copied" : "Selection Info copied", 4000);
}

// Runs from Attach and again after the Options dialog is accepted, pushing each stored setting
// into the object that uses it.
void CMainFrame::ApplyOptions() {
    session_->SetBackupRule(options_->Backups());
    view_->SetSmoothFrames(options_->SmoothFrames());
    // With smooth frames an idle window draws nothing, and its status has nothing new to show.
    tools_->FollowFrames(options_->SmoothFrames());
    session_->Scene().SetSkyInTexturedModes(options_->SkyInTexturedModes());
    view_->update();
    prompts_.SetStartFolder(options_->LastFolder().toStdString());
}

void CMainFrame::RestoreWindow() {
    // The classic 1024 x 768, but never larger than the screen at any scale factor.
    const QSize available =
        screen() != nullptr ? screen()->availableGeometry().size() * 0.9 : QSize(1024, 768);
    // boundedTo takes the smaller value in each dimension. An available area of 1280x720 gives
    // 1152x648 at 90%, so the window starts at 1024x648; on 1920x1040 the window stays 1024x768.
    resize(QSize(1024, 768).boundedTo(available));
    const QByteArray geometry = options_->WindowGeometry();
    // A saved geometry, when there is one, replaces the default size set above.
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    restoreState(options_->DockState(), kLayoutVersion); // an older layout gives the first one
}

// A null command leaves the action disabled and unconnected. Each action is stored under its name,
// so registering a name twice would replace the earlier entry.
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

// Menu entries appear in call order. BuildViewMenu, called below, needs toolDock_, tags_ and
// placements_ from Attach.
void CMainFrame::BuildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    AddAction(file, "open", "Open Cache File...", "Opens a decompressed Halo cache file",
              &CMainFrame::OpenCacheFile);
    AddAction(file, "close", "Close", nullptr, &CMainFrame::CloseMap);
    AddAction(file, "open-compressed", "Open Compressed File...",
              "Opens a compressed Halo cache file", &CMainFrame::OpenCompressedFile);
    recent_ = file->addMenu("Recent Maps");
    AddAction(file, "reload", "Reload", "Opens the map again as it is on disk now",
              &CMainFrame::ReloadMap);
    AddAction(file, "save", "Save Changes", "Saves edits to the currently open map file",
              &CMainFrame::SaveChanges);
    AddAction(file, "save-as", "Save As...",
              "Saves the map under a new name, decompressed or compressed, and goes on with that "
              "file",
              &CMainFrame::SaveAs);
    AddAction(file, "save-copy", "Save a Copy...",
              "Saves the map as it is now under another name; the open map stays as it is",
              &CMainFrame::SaveCopy);
    // Built without AddAction because it is checkable: toggled passes the checked state to
    // KeepChecksumOnSave, which AddAction's argument-less commands cannot take.
    QAction* keepChecksum = file->addAction("Keep the Checksum on Save");
    keepChecksum->setCheckable(true);
    keepChecksum->setStatusTip("Saves keep the map's stored checksum true (so that players with "
                               "the map as it was can still join) instead of writing the new one");
    connect(keepChecksum, &QAction::toggled, this, &CMainFrame::KeepChecksumOnSave);
    actions_["keep-checksum"] = keepChecksum;
    AddAction(file, "map-info", "Map Info...",
              "Shows the map's version, its checksum (stored / computed) and its tag space",
              &CMainFrame::ShowMapInfo);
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
    // Exit goes through close, so closeEvent's unsaved-changes question and the saving of the
    // window state apply here too.
    connect(exit, &QAction::triggered, this, &QWidget::close);
    actions_["exit"] = exit;

    BuildEditMenu();
    BuildViewMenu();

    QMenu* tools = menuBar()->addMenu("Tools");
    AddAction(tools, "options", "Options...", nullptr, &CMainFrame::Options);
    // Given no command, this entry stays disabled.
    AddAction(tools, "offsets", "Save Offset List...", nullptr, nullptr);

    QMenu* help = menuBar()->addMenu("&Help");
    QAction* controls = help->addAction("Controls...");
    controls->setStatusTip("Explains how to use the Vexlan controls");
    connect(controls, &QAction::triggered, this, [this] {
        // The scope pauses scene drawing while the modal Controls dialog is open and gives focus
        // back to the view afterwards.
        CDialogScope scope(session_->Scene(), *view_);
        ShowControlsDialog(this);
    });
    actions_["controls"] = controls;
    QAction* about = help->addAction("&About Vexlan...");
    about->setStatusTip("Display program information, version number and copyright");
    connect(about, &QAction::triggered, this, [this] {
        // Passing false leaves scene drawing running while About is open; focus still returns to
        // the view when it closes.
        CDialogScope scope(session_->Scene(), *view_, false);
        ShowAboutDialog(this, view_->RendererName());
    });
    actions_["about"] = about;
}

void CMainFrame::BuildEditMenu() {
    QMenu* edit = menuBar()->addMenu("&Edit");
    // RefreshEditState later rewrites Undo's and Redo's text and enabled state from the edit
    // history.
    AddAction(edit, "undo", "Undo", "Takes back the last move or turn of an object",
              &CMainFrame::Undo);
    AddAction(edit, "redo", "Redo", "Does again the move or turn last taken back",
              &CMainFrame::Redo);
    edit->addSeparator();
    AddAction(edit, "add", "Add...", "Adds a placement where the camera looks",
              &CMainFrame::AddPlacement);
    AddAction(edit, "duplicate", "Duplicate", "Adds a copy of the selected object beside it",
              &CMainFrame::DuplicateSelection);
    AddAction(edit, "delete", "Delete", "Removes the selected object",
              &CMainFrame::DeleteSelection);
    AddAction(edit, "drop", "Drop to Ground", "Puts the selected object onto the surface below it",
              &CMainFrame::DropSelection);
}

void CMainFrame::BuildViewMenu() {
    QMenu* menu = menuBar()->addMenu("&View");
    // The docks' own toggle actions are reused, so the check marks follow the docks' visibility
    // however the docks are shown or hidden.
    QAction* toolPanel = toolDock_->toggleViewAction();
    toolPanel->setText("Tool Panel");
    toolPanel->setStatusTip("Shows or hides the tool panel (Navigate and Edit)");
    menu->addAction(toolPanel);
    actions_["view-tools"] = toolPanel;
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
    QAction* log = menu->addAction("Log");
    log->setCheckable(true);
    log->setChecked(true);
    log->setIcon(LogIcon());
    log->setStatusTip("Shows or hides the log below the 3D view");
    log->setToolTip("Show or hide the log");
    // The Log entry shows or hides the output pane directly. It starts checked because the pane
    // starts visible.
    connect(log, &QAction::toggled, output_, &QWidget::setVisible);
    actions_["view-log"] = log;
    menu->addSeparator();
    QAction* goTo =
        AddAction(menu, "goto", "Go to Selection", "Brings the camera to the selected object",
                  &CMainFrame::GoToSelection);
    // F is the 3D view's own key: elsewhere it is typed as a letter.
    goTo->setShortcutContext(Qt::WidgetShortcut);
    // A WidgetShortcut fires only for a widget that owns the action and has focus, so the action
    // is added to the view.
    view_->addAction(goTo);
    menu->addSeparator();
    AddAction(menu, "reset-layout", "Reset Layout",
              "Puts the panes back where they were at the first start", &CMainFrame::ResetLayout);
}

void CMainFrame::BuildToolbar() {
    // Open, Save, About and Log reuse the menu actions, so they share their enabled state,
    // shortcuts and checks. Copy exists only on the toolbar and is stored as "toolbar-copy".
    QToolBar* toolbar = addToolBar("Standard");
    toolbar->setObjectName("standard"); // the window's saved state knows it by this
    toolbar->setMovable(true);
    actions_["open"]->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    actions_["save"]->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    toolbar->addAction(actions_["open"]);
    toolbar->addAction(actions_["save"]);
    toolbar->addSeparator();
    QAction* copy = toolbar->addAction(CopyIcon(), "Copy");
    copy->setToolTip("Copy the selected log lines, or else the Selection Info text");
    copy->setStatusTip("Copies the selected log lines, or else the Selection Info text");
    connect(copy, &QAction::triggered, this, &CMainFrame::CopySelection);
    toolbar->addSeparator();
    actions_["about"]->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    toolbar->addAction(actions_["about"]);
    toolbar->addAction(actions_["view-log"]);
    actions_["toolbar-copy"] = copy;
}

void CMainFrame::RebuildRecentMenu() {
    recent_->clear();
    const QStringList maps = options_->RecentMaps();
    for (int i = 0; i < maps.size(); ++i) {
        // Only the shown copy is escaped; maps[i] keeps the real path for the lambda below.
        QString shown = maps[i];
        const bool compressed = options_->IsRecentCompressed(maps[i]);
        // For a compressed "a&b.map" at index 0, the text becomes "&1 a&&b.map (compressed)": 1 is
        // the accelerator and && shows a literal &.
        QAction* action = recent_->addAction(QString("&%1 %2%3")
                                                 .arg(i + 1)
                                                 .arg(shown.replace("&", "&&"))
                                                 .arg(compressed ? " (compressed)" : ""));
        connect(action, &QAction::triggered, this,
                [this, path = maps[i].toStdString(), compressed] { OpenRecent(path, compressed); });
    }
    // An empty list leaves the submenu disabled rather than empty.
    recent_->setEnabled(!maps.isEmpty());
}

void CMainFrame::OpenRecent(const std::string& path, bool compressed) {
    if (!QFileInfo::exists(Text(path))) {
        // Opening it could only fail; the list should not keep offering it.
        if (prompts_.AskYesNo(path + " no longer exists. Remove it from Recent Maps?")) {
            options_->RemoveRecentMap(Text(path));
            RebuildRecentMenu();
        }
        return;
    }
    // The compressed flag stored with the entry picks which opener runs.
    if (compressed)
        OpenCompressedAsked(path);
    else
        OpenMapAsked(path);
}

void CMainFrame::PlacePanes() {
    // A saved log height is used only when it is positive. options_ is null if the window is
    // resized before Attach, and then kLogHeight applies.
    const int log =
        options_ != nullptr && options_->LogHeight() > 0 ? options_->LogHeight() : kLogHeight;
    // The handle between two panes takes its own few pixels out of the first pane.
    outer_->setSizes({outer_->height() - log - outer_->handleWidth(), log});
}

// The panes are placed until the window is first shown at its size; from then on the splitters
// keep the sizes the user drags.
void CMainFrame::resizeEvent(QResizeEvent* event) {
    // Every resize recomputes the dock width caps for the new width.
    FitDocks();
    QMainWindow::resizeEvent(event);
    // Placement is skipped while the window is minimised, so the pane sizes are never worked out
    // from a minimised window.
    if (!panesPlaced_ && !(windowState() & Qt::WindowMinimized))
        PlacePanes();
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first show places the panes and sets panesPlaced_; from then on, resizes leave the
    // splitter alone.
    if (!panesPlaced_) {
        PlacePanes();
        panesPlaced_ = true;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A null session_ means Attach never ran, and the window closes without a question. If the
    // user cancels, or a save fails, the close is ignored and nothing is stored.
    if (session_ != nullptr && !MayLetGoOfChanges()) {
        event->ignore();
        return;
    }
    if (options_ != nullptr) {
        // Stores the geometry, the log height (the second splitter size; value gives 0 if there is
        // none) and the tool panel's width.
        options_->SetWindow(saveGeometry(), outer_->sizes().value(1), toolDock_->width());
        options_->SetDockState(saveState(kLayoutVersion));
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
    // Accepting only a single local .map file means that any other drag is refused, and dropEvent
    // is not reached for it.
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
    // The edit state is refreshed only for history, selection or map changes, while the view
    // repaints on every change.
    if (change.history || change.selection || change.MapReplaced())
        RefreshEditState();
    view_->update();
}

void CMainFrame::SetTitleFor(const std::string& path, bool compressed, bool readOnly) {
    // "[*]" is where Qt shows the modified marker once setWindowModified(true) is called. For
    // "a.map", compressed and writable, the title becomes "a.map (compressed)[*] - Vexlan".
    setWindowTitle(path.empty() ? "Untitled - Vexlan"
                                : Text(path + (compressed ? " (compressed)" : "") +
                                       (readOnly ? " (read-only)" : "") + "[*] - Vexlan"));
}

void CMainFrame::RefreshEditState() {
    // session_ is null before Attach; there are no session-backed actions to update yet.
    if (session_ == nullptr)
        return;
    const CDocument& document = session_->Document();
    setWindowModified(document.IsModified());
    const CEditHistory& history = document.History();
    QAction* undo = actions_.at("undo");
    // The label comes from the history, for example "Undo " followed by UndoLabel().
    undo->setText(history.CanUndo() ? Text("Undo " + history.UndoLabel()) : "Undo");
    undo->setEnabled(history.CanUndo());
    QAction* redo = actions_.at("redo");
    redo->setText(history.CanRedo() ? Text("Redo " + history.RedoLabel()) : "Redo");
    redo->setEnabled(history.CanRedo());
    // What needs a map waits for one, instead of answering with an error box.
    for (const char* name :
         {"close", "reload", "save", "save-as", "save-copy", "save-compressed", "export",
          "export-gltf", "import", "import-gltf", "goto", "add", "map-info"})
        actions_.at(name)->setEnabled(document.IsOpen());
    placements_->addButton->setEnabled(document.IsOpen());
    // Duplicate, Delete and Drop need a selected placement, not just an open map.
    const bool selected = document.SelectedPlacement().has_value();
    actions_.at("duplicate")->setEnabled(selected);
    actions_.at("delete")->setEnabled(selected);
    actions_.at("drop")->setEnabled(selected);
}

// Returns true when nothing is unsaved, when the user discards, or when the changes really were
// saved. It returns false on Cancel, on a declined offer, or on a failed or cancelled save.
bool CMainFrame::MayLetGoOfChanges() {
    if (!session_->Document().IsModified())
        return true;
    CDialogScope scope(session_->Scene(), *view_);
    const std::string name = QFileInfo(Text(shownPath_)).fileName().toStdString();
    switch (prompts_.AskSaveChanges("The changes to " + name + " are not saved. Save them?")) {
    case SaveChoice::Save:
        // For a read-only file, a save would fail, so Save As is offered instead.
        if (session_->Document().File().IsReadOnly())
            return OfferSaveAsForReadOnly();
        // A map changed on disk cannot take them: they go into a new file instead.
        if (session_->Document().CheckOnDisk() != DiskChange::None) {
            SaveAs();
            // Counts as saved only when Save As cleared the modified state; a cancelled Save As
            // yields false.
            return !session_->Document().IsModified();
        }
        return SaveWithWait();
    case SaveChoice::Discard:
        return true;
    case SaveChoice::Cancel:
        break;
    }
    return false;
}

// When remember is true (after an open or Save As), the file goes to the recent list. When it is
// false (after a reload), only the last folder is updated. Resetting toldChange_ lets a later disk
// change of this file be reported afresh, and the watch moves to the new file.
void CMainFrame::Opened(bool remember) {
    const CDocument& document = session_->Document();
    shownPath_ = document.File().Path();
    SetTitleFor(shownPath_, document.File().IsCompressed(), document.File().IsReadOnly());
    toldChange_ = DiskChange::None;
    const QFileInfo file(Text(shownPath_));
    prompts_.SetStartFolder(file.absolutePath().toStdString());
    if (remember) {
        options_->RememberOpenedMap(file.absoluteFilePath(), document.File().IsCompressed());
        RebuildRecentMenu();
    } else {
        options_->SetLastFolder(file.absolutePath());
    }
    WatchOpenMap();
}

void CMainFrame::WatchOpenMap() {
    // The watch covers the map file and the bitmaps file in use; with no map open, an empty list
    // clears it.
    const CLoadedMap& map = session_->Map();
    if (!map.IsOpen()) {
        watcher_->Watch({});
        return;
    }
    watcher_->Watch(
        {Text(session_->Document().File().Path()), Text(map.Textures().BitmapsPathInUse())});
}

void CMainFrame::OpenCacheFile() {
    CDialogScope scope(session_->Scene(), *view_);
    const auto path = prompts_.OpenFileName(
        "Open Cache File", "Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|", "*.*");
    if (path)
        OpenMapAsked(*path);
}

void CMainFrame::OpenMapAsked(const std::string& path) {
    // Unsaved changes are asked about before anything is opened; Cancel keeps the current map.
    if (MayLetGoOfChanges())
        OpenMap(path);
}

bool CMainFrame::OpenMap(const std::string& path) {
    bool opened = false;
    {
        // The wait scope ends before Opened runs, and the open itself runs through
        // view_->WithContext.
        CWaitScope wait(prompts_);
        view_->WithContext([&] { opened = session_->Open(path); });
    }
    // A file that did not open leaves the map open before, title and all.
    if (opened)
        Opened(true);
    return opened;
}

void CMainFrame::CloseMap() {
    // Only unsaved changes are worth a question.
    if (!MayLetGoOfChanges())
        return;
    // After the close, the selection text, shown path and title are cleared, and WatchOpenMap
    // drops the watch because no map is open.
    view_->WithContext([this] { session_->Close(); });
    selectionInfo_->SetText({});
    shownPath_.clear();
    SetTitleFor("");
    toldChange_ = DiskChange::None;
    WatchOpenMap();
}

void CMainFrame::SaveChanges() {
    CDialogScope scope(session_->Scene(), *view_);
    // A read-only file goes straight to the Save As offer instead of a save that would fail.
    if (session_->Document().File().IsReadOnly()) {
        OfferSaveAsForReadOnly();
        return;
    }
    SaveWithWait(); // says itself whether the changes were saved
}

// Returns false when the user declines. It returns true only when the Save As left nothing
// unsaved.
bool CMainFrame::OfferSaveAsForReadOnly() {
    const std::string& path = session_->Document().File().Path();
    if (!prompts_.AskYesNo(path + " is read-only: you may read it but not write it, so the "
                                  "changes cannot be saved into it. Save the map under another "
                                  "name?"))
        return false;
    SaveAs();
    return !session_->Document().IsModified();
}

// The result is Save's own, so callers learn whether the changes reached the disk.
bool CMainFrame::SaveWithWait() {
    CWaitScope wait(prompts_); // a compressed map is compressed anew
    return session_->Save();
}

void CMainFrame::SaveAs() {
    CDialogScope scope(session_->Scene(), *view_);
    const CDocument& document = session_->Document();
    if (!document.IsOpen()) {
        session_->SaveAs({}); // says that no map is open
        return;
    }
    // The proposed name is the current file's name, and the compressed option starts as the
    // current file is.
    const auto choice =
        prompts_.SaveMapFileName("Save As", QFileInfo(Text(shownPath_)).fileName().toStdString(),
                                 document.File().IsCompressed());
    if (!choice)
        return;
    bool saved = false;
    {
        CWaitScope wait(prompts_);
        view_->WithContext(
            [&] { saved = session_->SaveAs(TargetOf(*choice, document.File().Kind())); });
    }
    // Opened(true) follows a successful save, since work then goes on in the new file: the title,
    // recent list and watch all move to it.
    if (saved)
        Opened(true);
}

void CMainFrame::SaveCopy() {
    CDialogScope scope(session_->Scene(), *view_);
    const CDocument& document = session_->Document();
    if (!document.IsOpen()) {
        session_->SaveCopy({}); // says that no map is open
        return;
    }
    // completeBaseName drops only the last suffix, so "a.b.map" is proposed as "a.b copy.map".
    const auto choice = prompts_.SaveMapFileName(
        "Save a Copy", QFileInfo(Text(shownPath_)).completeBaseName().toStdString() + " copy.map",
        document.File().IsCompressed());
    if (!choice)
        return;
    CWaitScope wait(prompts_);
    // Opened is not called, so the title, the watch and later saves stay with the open file.
    session_->SaveCopy(TargetOf(*choice, document.File().Kind()));
}

void CMainFrame::ShowMapInfo() {
    CDialogScope scope(session_->Scene(), *view_);
    prompts_.ShowMessage(MapInfoText(session_->Document()));
}

void CMainFrame::KeepChecksumOnSave(bool keep) {
    // Checked keeps the stored checksum; unchecked writes the true, newly computed one.
    session_->Document().SetChecksumRule(
        {keep ? ChecksumRule::Mode::KeepStored : ChecksumRule::Mode::True});
}

void CMainFrame::Undo() {
    (void)session_->Document().Undo(); // nothing to undo: the entry is off
}

void CMainFrame::AddPlacement() {
    const CDocument& document = session_->Document();
    if (!document.IsOpen())
        return;
    // The scope covers only the chooser, so drawing resumes before the edit is applied.
    std::optional<NewPlacementChoice> choice;
    {
        CDialogScope scope(session_->Scene(), *view_);
        choice = prompts_.ChooseNewPlacement(document.Map(), document.EditMode());
    }
    if (!choice)
        return;
    const CCamera& camera = session_->Camera().Camera();
    // The placement comes from the camera's position and its viewing direction, which is the view
    // point minus the position.
    const ObjectPlacement placement =
        PlacementInView(document.Map(), document.ShownBsp(), camera.GetPosition(),
                        camera.GetViewPoint() - camera.GetPosition());
    session_->Apply(vexlan::AddPlacement(document.Map().Scenario(), choice->objectClass,
                                         choice->kind, placement));
}

void CMainFrame::DuplicateSelection() {
    const CDocument& document = session_->Document();
    if (const auto selected = document.SelectedPlacement())
        session_->Apply(DuplicatePlacement(document.Map().Scenario(), *selected, {1, 0, 0}));
}

void CMainFrame::DeleteSelection() {
    const CDocument& document = session_->Document();
    if (const auto selected = document.SelectedPlacement())
        session_->Apply(DeletePlacement(document.Map().Scenario(), *selected));
}

void CMainFrame::DropSelection() {
    session_->Apply(DropToGround(session_->Document()));
}

void CMainFrame::Redo() {
    (void)session_->Document().Redo();
}

void CMainFrame::ReloadMap() {
    // Does nothing without an open map, or when the user cancels the unsaved-changes question.
    if (!session_->Document().IsOpen() || !MayLetGoOfChanges())
        return;
    bool reloaded = false;
    {
        CWaitScope wait(prompts_);
        view_->WithContext([&] { reloaded = session_->Reload(); });
    }
    // Opened(false) leaves the recent list's order as it was after a reload.
    if (reloaded)
        Opened(false);
}

void CMainFrame::CheckDisk() {
    // checkingDisk_ stops re-entry while this check's own question or reload is running, for
    // example from the activation change when the question box closes.
    if (session_ == nullptr || !session_->Document().IsOpen() || checkingDisk_)
        return;
    if (QApplication::activeModalWidget() != nullptr) {
        // Only one retry timer runs at a time. It calls CheckDisk again after kRetryMs and keeps
        // doing so while a modal dialog stays open.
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
    // A change equal to the one already reported is not reported again. Opened and CloseMap reset
    // toldChange_, so a fresh change after either is told again.
    if (change == DiskChange::None || change == toldChange_)
        return;
    toldChange_ = change;
    checkingDisk_ = true;
    const std::string file = session_->Document().ChangedFile();
    output_->Print(file + WhatHappened(change), Tone::Failure);
    // The reload is automatic only when that option is on and nothing is unsaved; otherwise the
    // user is asked. ReloadMap still asks through MayLetGoOfChanges before discarding anything.
    if (options_->ReloadAutomatically() && !session_->Document().IsModified())
        ReloadMap();
    else if (prompts_.AskYesNo(file + " has changed on disk. Reload the map now?"))
        ReloadMap();
    checkingDisk_ = false;
}

void CMainFrame::Options() {
    CDialogScope scope(session_->Scene(), *view_);
    // The callback applies the far distance and the mouse inversion live from the dialog;
    // ApplyOptions runs only when the dialog is accepted.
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
    if (path)
        OpenCompressedAsked(*path);
}

void CMainFrame::OpenCompressedAsked(const std::string& path) {
    if (!MayLetGoOfChanges())
        return;
    bool opened = false;
    // Unsaved changes were already asked about, so a failed open leaves the previous map, title
    // and watch unchanged.
    view_->WithContext([&] { opened = session_->OpenCompressed(path); });
    // The title names the compressed file, once it did open: that is the file saves go to.
    if (opened)
        Opened(true);
}

void CMainFrame::SaveMapAsCompressed() {
    CDialogScope scope(session_->Scene(), *view_);
    const auto path =
        prompts_.SaveFileName("Save Map as Compressed",
                              "Halo Cache Files  (*.map)|*.map|All Files  (*.*)|*.*|", "*.*", "");
    if (!path)
        return;
    CWaitScope wait(prompts_);
    session_->Compress(*path); // the map as it is now, unsaved edits too
}

void CMainFrame::ExportMesh() {
    const CBspManager& bsps = session_->Map().Bsps();
    // With no BSP, a message is shown outside any dialog scope, and the keyboard goes back to the
    // view.
    if (bsps.GetBspCount() == 0) {
        prompts_.ShowMessage("No BSP loaded");
        view_->setFocus();
        return;
    }
    CDialogScope scope(session_->Scene(), *view_);
    const std::string name = bsps.GetBspName(session_->Document().ShownBsp());
    // The default name is the BSP name after its last backslash. With no backslash, npos + 1 wraps
    // to 0 and the whole name is used, so "levels\\a\\b" gives "b" and "b" stays "b".
    const auto path = prompts_.SaveFileName("Export mesh to obj",
                                            "Wavefront Model  (*.obj)|*.obj|All Files (*.*)|*.*|",
                                            "*.obj", name.substr(name.find_last_of('\\') + 1));
    if (path && session_->ExportObj(*path))
        prompts_.ShowMessage("Export complete.");
}

void CMainFrame::ExportLevel() {
    CNoProgress none;
    const CLoadedMap& map = session_->Map();
    // With no map open, ExportGltf is still called, with empty options, so that its outcome
    // reports why nothing was exported.
    if (!map.IsOpen()) {
        session_->Teller().Tell(ExportGltf(map, {}, session_->Shell().log, none)); // says so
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
    // Shown lit, it is exported with its lightmaps' colours.
    options.lighting = session_->Scene().GetRenderMode() == RenderMode::Lit;
    const std::string extension = std::filesystem::path(*path).extension().string();
    // The extension test ignores case, so ".GLTF" also chooses separate files; any other extension
    // gives a single binary file.
    options.separateFiles =
        QString::fromStdString(extension).compare(".gltf", Qt::CaseInsensitive) == 0;
    Outcome status = Outcome::Ok();
    {
        // The wait and progress scopes close before Tell reports the outcome.
        CWaitScope wait(prompts_);
        CProgressDialog progress(this, "Exporting the level...");
        status = ExportGltf(map, options, session_->Shell().log, progress);
    }
    session_->Teller().Tell(status);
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
    // A failed plan is reported, and the map is not changed.
    if (!plan) {
        session_->Teller().Tell(plan.HowItEnded());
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
    // The lambda limits the wait scope to planning, so it ends before the preview dialog opens.
    Result<ImportPlan> plan = [&] {
        CWaitScope wait(prompts_);
        return PlanGltfImport(session_->Map(), *path);
    }();
    if (!plan) {
        session_->Teller().Tell(plan.HowItEnded());
        return;
    }
    ApplyImport("Import from glTF", plan.Value());
}

void CMainFrame::ApplyImport(const std::string& title, const ImportPlan& plan) {
    const CLoadedMap& map = session_->Map();
    ImportPreview preview;
    preview.title = title;
    preview.file = plan.file;
    // Both variants are built in advance (0 keeps the missing placements, 1 deletes them), so the
    // dialog can switch between them without calling back.
    for (int deleting = 0; deleting < 2; ++deleting) {
        preview.summary[deleting] = ImportSummary(plan, deleting == 1);
        preview.details[deleting] = ImportDetails(map, plan, deleting == 1);
        preview.changes[deleting] = plan.ChangesSomething(deleting == 1);
    }
    // The delete choice is offered only when the plan has placements missing from the file.
    preview.offerDelete = !plan.missing.empty();
    const auto choice = prompts_.PreviewImport(preview);
    if (!choice)
        return;
    const bool deleting = choice->deleteMissing;
    auto edit = ImportEdit(map, plan, deleting);
    if (!edit) {
        session_->Teller().Tell(edit.HowItEnded());
        return;
    }
    // When Apply fails, nothing is written to the log.
    if (!session_->Apply(std::move(edit.Value())))
        return;
    std::string told = "Imported " + plan.file + ": " + preview.summary[deleting] + "\n";
    for (const std::string& line : preview.details[deleting])
        told += "    " + line + "\n";
    output_->Print(told, Tone::Heading);
}

} // namespace vexlan
