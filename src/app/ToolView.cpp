/*
 * Builds the tool panel: two status labels for frame rate and camera position above a tab sheet
 * holding a Navigate page and an Edit page. The pages act through the document's commands, the
 * scene, the camera and the placement keys handed in. They read the document back to show its
 * BSPs, edit mode, tag count and selected object. CToolView subscribes to the document and, on
 * each change, refreshes only the widgets that change touches. Status is redrawn by a repeating 50
 * ms timer, which FollowFrames can stop, and a single-shot idle timer takes one more look once
 * frames stop.
 */
#include "app/ToolView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "common/Format.h"
#include "input/PlacementKeys.h"
#include "objects/ObjectProperties.h"
#include "session/GoTo.h"

namespace vexlan {

namespace {

// The camera speed slider's position indexes this table, so its six entries match positions 0 to
// 5; the slider starts at 4, a factor of 1.5.
constexpr float kSpeedFactors[] = {0.1f, 0.2f, 0.4f, 0.8f, 1.5f, 2.5f};
// Indexed by the translate rate slider's positions 0 to 3; its starting position 2 gives a rate of
// 0.5.
constexpr float kTranslateRates[] = {0.05f, 0.1f, 0.5f, 1.0f};

// A horizontal slider with a tick at every integer step from 0 to `maximum`, set to `position`.
// Its range must not exceed the size of the table its value indexes.
QSlider* TickedSlider(int maximum, int position) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, maximum);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    slider->setValue(position);
    return slider;
}

} // namespace

CToolTabNavigate::CToolTabNavigate(DocumentFace face, ToolViewParts parts, IMessageBox& messages,
                                   QWidget* view)
    : face_(face), parts_(parts), messages_(messages), view_(view) {
    auto* layout = new QFormLayout(this);
    bspList = new QComboBox;
    renderModes = new QComboBox;
    for (const RenderModeInfo& mode : kRenderModes)
        renderModes->addItem(mode.label);
    // Called after the items are added: on an empty list there is no row to select.
    ShowRenderMode();
    cameraSpeed = TickedSlider(5, 4);
    x = new QLineEdit("0");
    y = new QLineEdit("0");
    z = new QLineEdit("0");
    findCoord = new QPushButton("Find Coord");
    resetCamera = new QPushButton("Reset Camera");
    layout->addRow("BSP:", bspList);
    layout->addRow("Render Mode:", renderModes);
    layout->addRow("Camera Speed:", cameraSpeed);
    layout->addRow("x", x);
    layout->addRow("y", y);
    layout->addRow("z", z);
    layout->addRow(findCoord);
    layout->addRow(resetCamera);

    // Another BSP is another level: the camera goes where it goes for a newly opened one.
    connect(bspList, &QComboBox::activated, this, [this](int index) {
        // The BSP is shown before the camera is reset, because the reset looks at whichever BSP
        // the document shows.
        face_.commands.ShowBsp(index);
        ResetCamera();
        // Focus goes back to the 3D view, so keyboard input reaches the view and not the list.
        view_->setFocus();
        view_->update();
    });
    connect(renderModes, &QComboBox::activated, this, [this](int index) {
        // The row is an index into kRenderModes, because the list was filled from that table in
        // order.
        parts_.scene.SetRenderMode(kRenderModes[static_cast<size_t>(index)].value);
        view_->setFocus();
        view_->update();
    });
    // The speed is taken when the mouse lets go of the slider, not while it moves.
    connect(cameraSpeed, &QSlider::sliderReleased, this,
            [this] { parts_.camera.SetSpeedFactor(kSpeedFactors[cameraSpeed->value()]); });
    connect(findCoord, &QPushButton::clicked, this, [this] {
        FindCoord();
        view_->update();
    });
    connect(resetCamera, &QPushButton::clicked, this, [this] {
        ResetCamera();
        view_->update();
    });
    // Fills the list from the document as it is now; later refills come from DocumentChanged when
    // the map is replaced.
    RefreshBspList();
}

void CToolTabNavigate::ResetCamera() {
    // Points the camera at the document's shown BSP.
    LookAtShownBsp(face_.document, parts_.camera);
}

// Parses x, y and z in turn, after trimming spaces, so " 12.5 " gives 12.5. The first field that
// is not a number, such as an empty one, gets a warning and the focus, and the marker stays where
// it was.
void CToolTabNavigate::FindCoord() {
    float values[3];
    QLineEdit* fields[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = fields[i]->text().trimmed().toFloat(&ok);
        if (!ok) {
            messages_.ShowWarning("Please enter a number.");
            fields[i]->setFocus();
            return;
        }
    }
    parts_.scene.SetMarker(values[0], values[1], values[2]);
}

void CToolTabNavigate::ShowRenderMode() {
    // The mode's integer value is used as the list row. A mode that IsListedMode rejects gets
    // index -1, which leaves no row selected.
    const int mode = static_cast<int>(parts_.scene.GetRenderMode());
    renderModes->setCurrentIndex(IsListedMode(mode) ? mode : -1);
}

void CToolTabNavigate::RefreshBspList() {
    // Cleared first, so the names of a closed or replaced map do not stay in the list.
    bspList->clear();
    for (const std::string& name : face_.document.Map().Bsps().GetBspNames())
        bspList->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    // With no BSPs nothing is selected; otherwise the row is the document's shown BSP index.
    bspList->setCurrentIndex(bspList->count() > 0 ? face_.document.ShownBsp() : -1);
}

CToolTabEdit::CToolTabEdit(DocumentFace face, CPlacementKeys& keys, QWidget* selectionInfo,
                           QWidget* view)
    : face_(face) {
    auto* layout = new QFormLayout(this);
    modes = new QComboBox;
    for (const ObjectClassInfo& mode : kObjectClasses)
        modes->addItem(mode.label);
    modes->setCurrentIndex(-1); // no selection until a map is opened
    tagCount = new QLabel;
    // Positions 0 to 3 index kTranslateRates; the slider starts at 2.
    translateRate = TickedSlider(3, 2);
    properties = new QLabel;
    properties->setWordWrap(true);
    // The properties can be selected with the mouse and copied.
    properties->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* propertiesBox = new QGroupBox("Object Properties");
    (new QVBoxLayout(propertiesBox))->addWidget(properties);
    viewInfo = new QPushButton("View Info");
    layout->addRow("Mode:", modes);
    layout->addRow("Tag Count:", tagCount);
    layout->addRow("Translate Rate:", translateRate);
    layout->addRow(propertiesBox);
    layout->addRow(viewInfo);
    // The initial state is shown before any document change arrives.
    ShowTagCount();
    ShowProperties();
    connect(modes, &QComboBox::activated, this, [this](int index) {
        // The row indexes kObjectClasses, the table the list was filled from.
        face_.commands.SetEditMode(kObjectClasses[static_cast<size_t>(index)].value);
    });
    // The placement keys are captured as a pointer, so they must outlive this page.
    connect(translateRate, &QSlider::sliderReleased, this, [this, moves = &keys] {
        moves->SetTranslateRate(kTranslateRates[translateRate->value()]);
    });
    // The dialog shows beside the window without taking the keyboard: the arrow keys go on
    // moving the selected object.
    connect(viewInfo, &QPushButton::clicked, this, [selectionInfo, view] {
        selectionInfo->setProperty("shown", true);
        selectionInfo->setAttribute(Qt::WA_ShowWithoutActivating);
        selectionInfo->show();
        selectionInfo->raise();
        // The main window is activated again and the view takes focus, so the arrow keys keep
        // reaching the view.
        view->window()->activateWindow();
        view->setFocus();
    });
}

void CToolTabEdit::ShowMode() {
    // IndexOf gives the row of the document's edit mode within kObjectClasses.
    modes->setCurrentIndex(static_cast<int>(IndexOf(face_.document.EditMode())));
}

void CToolTabEdit::ShowTagCount() {
    const CLoadedMap& map = face_.document.Map();
    // The count is the number of entries in the open map file; "no map" is shown when none is
    // open.
    tagCount->setText(map.IsOpen() ? QString::number(map.File().Entries().size()) : "no map");
}

void CToolTabEdit::ShowProperties() {
    // Empty text from ObjectPropertiesText is shown the same way as no selection.
    const auto selected = face_.document.SelectedPlacement();
    const std::string text =
        selected ? ObjectPropertiesText(face_.document.Map().Scenario(), *selected) : std::string();
    properties->setText(
        text.empty() ? "No object selected"
                     : QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

CToolView::CToolView(DocumentFace face, ToolViewParts parts, CPlacementKeys& keys,
                     IMessageBox& messages, QWidget* view, QWidget* selectionInfo, QWidget* parent)
    : QWidget(parent), parts_(parts) {
    auto* layout = new QVBoxLayout(this);
    // These placeholder texts are replaced by the ShowStatus call made below.
    frameRate = new QLabel("FrameRate: ");
    camera = new QLabel("Camera:");
    auto* sheet = new QTabWidget;
    navigate = new CToolTabNavigate(face, parts, messages, view);
    edit = new CToolTabEdit(face, keys, selectionInfo, view);
    sheet->addTab(navigate, "Navigate");
    sheet->addTab(edit, "Edit");
    layout->addWidget(frameRate);
    layout->addWidget(camera);
    // A stretch factor of 1 gives the tab sheet all the spare height.
    layout->addWidget(sheet, 1);
    statusTimer_.setInterval(50);
    connect(&statusTimer_, &QTimer::timeout, this, [this] { ShowStatus(); });
    statusTimer_.start();
    // Once frames stop, one more look says so.
    idleTimer_.setSingleShot(true);
    // The interval is kIdleGap seconds in milliseconds plus 50. A gap of 0.25 s would give 300 ms,
    // so the look comes after the meter counts frames as stopped.
    idleTimer_.setInterval(static_cast<int>(CFrameMeter::kIdleGap * 1000) + 50);
    connect(&idleTimer_, &QTimer::timeout, this, [this] { ShowStatus(); });
    ShowStatus();
    // Subscribing comes last, so no change is delivered before navigate and edit exist.
    subscription_ = std::make_unique<CDocumentSubscription>(face.document, *this);
}

void CToolView::ShowStatus() {
    const Vector3 p = parts_.camera.Camera().GetPosition();
    camera->setText(QString::fromStdString(Format("CameraLoc: %.2f, %.2f, %.2f", p.x, p.y, p.z)));
    const CFrameMeter& meter = parts_.meter;
    // "idle" is shown when frames are not coming or the rate is not above zero.
    frameRate->setText(meter.FramesComing() && meter.GetFrameRate() > 0
                           ? QString::fromStdString(Format("FrameRate: %.2f", meter.GetFrameRate()))
                           : QString("FrameRate: idle"));
}

void CToolView::FrameDrawn() {
    // Each frame restarts the single-shot timer. It fires only after a whole interval passes with
    // no frame.
    idleTimer_.start();
}

void CToolView::FollowFrames(bool follow) {
    // While frames are followed, the repeating timer is stopped; turning following off restarts
    // it.
    if (follow)
        statusTimer_.stop();
    else
        statusTimer_.start();
}

// A replaced map refreshes the BSP list and tag count, and a new selection re-shows the mode.
// Properties are re-shown on a selection change, a map replacement or any moved placement.
void CToolView::DocumentChanged(const DocumentChange& change) {
    if (change.MapReplaced()) {
        navigate->RefreshBspList();
        edit->ShowTagCount();
    }
    if (change.selection)
        edit->ShowMode();
    if (change.selection || change.MapReplaced() || !change.moved.empty())
        edit->ShowProperties();
}

} // namespace vexlan
