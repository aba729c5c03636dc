/*
 * Builds the options dialog from a copy of the stored settings record and writes a fresh record
 * back only when OK is pressed and every number reads. The constructor fills each field from that
 * copy, and the desktop program's options are added only when a CDesktopOptions is given. accept()
 * rebuilds the record from the widgets, checks the numbers in a fixed order, hands the record to
 * CSettings, then passes the far plane and mouse inversion to the view callback. A bad number
 * leaves the dialog open with nothing changed.
 */
#include "app/OptionsDlg.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "app/DesktopOptions.h"
#include "app/ShellPrompts.h"
#include "settings/Settings.h"

namespace vexlan {

namespace {
// Six significant digits keep a float's binary error out of the field: 0.1f shows as "0.1" and
// 1500 as "1500", while 123456789 turns into "1.23457e+08".
QString Shown(float value) {
    return QString::number(static_cast<double>(value), 'g', 6);
}
} // namespace

COptionsDlg::COptionsDlg(CSettings& settings, IShellPrompts& prompts,
                         std::function<void(float, bool)> applyView, QWidget* parent,
                         CDesktopOptions* options)
    : QDialog(parent), settings_(settings), prompts_(prompts), applyView_(std::move(applyView)),
      options_(options) {
    setWindowTitle("Vexlan Options");
    SettingsRecord record;
    settings.CopyRecord(record);
    // The stored path is a fixed char array that may lack a terminator, so strnlen caps the read
    // at 255 bytes.
    path = new QLineEdit(QString::fromLatin1(
        record.bitmapsPath, static_cast<qsizetype>(strnlen(record.bitmapsPath, 255))));
    path->setPlaceholderText("the bitmaps.map beside the map");
    invert = new QCheckBox("Invert Mouse Look");
    invert->setChecked(record.invertMouse != 0);
    vehicle = new QLineEdit(Shown(record.vehicleDistance));
    scenery = new QLineEdit(Shown(record.sceneryDistance));
    weapon = new QLineEdit(Shown(record.weaponDistance));
    devices = new QLineEdit(Shown(record.devicesDistance));
    bipeds = new QLineEdit(Shown(record.bipedsDistance));
    equipment = new QLineEdit(Shown(record.equipmentDistance));
    overall = new QLineEdit(Shown(record.overallDistance));

    browse = new QPushButton("Browse...");
    connect(browse, &QPushButton::clicked, this, [this] { BrowseBitmaps(); });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(path, 1);
    pathRow->addWidget(browse);
    top->addRow("Bitmaps.map path:", pathRow);
    layout->addLayout(top);
    auto* camera = new QGroupBox("Camera");
    (new QVBoxLayout(camera))->addWidget(invert);
    layout->addWidget(camera);
    auto* performance = new QGroupBox("Render Performance Options");
    auto* distances = new QFormLayout(performance);
    // `draw` is a reference to the member pointer, so the loop below sets drawVehicles through
    // drawEquipment themselves, not copies of them.
    const struct {
        const char* label;
        QLineEdit* field;
        QCheckBox*& draw;
        const char* drawBox;
        int32_t flag;
    } rows[] = {
        {"Vehicle Draw Distance:", vehicle, drawVehicles, "Draw Vehicles", record.vehicleFlag},
        {"Scenery Draw Distance:", scenery, drawScenery, "Draw Scenery", record.sceneryFlag},
        {"Weapon Draw Distance:", weapon, drawWeapons, "Draw Weapons", record.weaponFlag},
        {"Devices Draw Distance:", devices, drawDevices, "Draw Devices", record.devicesFlag},
        {"Bipeds Draw Distance:", bipeds, drawBipeds, "Draw Bipeds", record.bipedsFlag},
        {"Equipment Draw Distance:", equipment, drawEquipment, "Draw Equipment",
         record.equipmentFlag}};
    // Each class adds two rows: its distance field, then its Draw checkbox on a row of its own.
    for (const auto& row : rows) {
        row.draw = new QCheckBox(row.drawBox);
        row.draw->setChecked(row.flag != 0);
        distances->addRow(row.label, row.field);
        distances->addRow(row.draw);
    }
    drawEquipment->setToolTip("Equipment and multiplayer equipment");
    distances->addRow("Overall Draw Distance:", overall);
    layout->addWidget(performance);
    // Without options the desktop checkboxes stay null, and accept() reads them only under the
    // same test.
    if (options_ != nullptr)
        AddDesktopOptions(layout);
    // Installed and build-tree runs keep the file in different folders: the dialog says which.
    location =
        new QLabel(QString("Settings file: %1").arg(QString::fromStdString(settings.FilePath())));
    // Selectable, so the settings path can be copied out of the dialog.
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(location);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
    layout->addWidget(buttons);
}

void COptionsDlg::AddDesktopOptions(QLayout* layout) {
    backup = new QCheckBox("Back up the map before it is first changed (NAME.map.bak)");
    backup->setToolTip("The backup is written only while there is none, so it keeps the map as "
                       "it was before Vexlan first changed it");
    backup->setChecked(options_->BackupBeforeSave());
    numbered = new QCheckBox("Numbered backups: each session's first save keeps the map as it "
                             "was in NAME.map.~N~ (the last 5)");
    numbered->setChecked(options_->NumberedBackups());
    // Numbered backups mean something only while backups are on, so the box follows the backup
    // box, both now and on each toggle.
    numbered->setEnabled(backup->isChecked());
    connect(backup, &QCheckBox::toggled, numbered, &QCheckBox::setEnabled);
    reload = new QCheckBox("Reload automatically");
    reload->setToolTip("Opens the map again when another program changes it, unless there are "
                       "unsaved changes");
    reload->setChecked(options_->ReloadAutomatically());
    smooth = new QCheckBox("Smooth frames");
    smooth->setToolTip("Draws at the display's rate while something moves, and not at all "
                       "while nothing does");
    smooth->setChecked(options_->SmoothFrames());
    sky = new QCheckBox("Draw the sky in Textured modes");
    sky->setToolTip("The Lit mode always draws the level's sky behind it; Textured and Textured "
                    "Mesh draw it too when this is on");
    sky->setChecked(options_->SkyInTexturedModes());
    auto* group = new QGroupBox("Editing and viewing");
    auto* rows = new QVBoxLayout(group);
    rows->addWidget(backup);
    rows->addWidget(numbered);
    rows->addWidget(reload);
    rows->addWidget(smooth);
    rows->addWidget(sky);
    layout->addWidget(group);
}

void COptionsDlg::BrowseBitmaps() {
    const QFileInfo current(path->text());
    // The file prompt opens in the current path's folder only when that folder exists, and
    // otherwise starts where the prompts choose.
    if (current.absoluteDir().exists())
        prompts_.SetStartFolder(current.absolutePath().toStdString());
    const auto chosen = prompts_.OpenFileName(
        "Bitmaps.map path", "bitmaps.map|bitmaps.map|All Files  (*.*)|*.*|", "*.map");
    // A cancelled prompt gives nothing, and the typed path stays as it was.
    if (chosen)
        path->setText(QString::fromStdString(*chosen));
}

bool COptionsDlg::TakeFloat(QLineEdit* field, float& value) {
    bool ok = false;
    // Surrounding spaces are allowed. `value` is written even when parsing fails, but callers stop
    // at a false return and never save that value.
    value = field->text().trimmed().toFloat(&ok);
    if (!ok) {
        prompts_.ShowWarning("Please enter a number.");
        field->setFocus();
    }
    return ok;
}

// Values are taken in a fixed order; the first bad one stops everything and nothing changes.
void COptionsDlg::accept() {
    // Value-initialised, so any bytes of bitmapsPath past the copied text stay zero.
    SettingsRecord record{};
    record.invertMouse = invert->isChecked() ? 1 : 0;
    record.vehicleFlag = drawVehicles->isChecked() ? 1 : 0;
    record.sceneryFlag = drawScenery->isChecked() ? 1 : 0;
    record.weaponFlag = drawWeapons->isChecked() ? 1 : 0;
    record.devicesFlag = drawDevices->isChecked() ? 1 : 0;
    record.bipedsFlag = drawBipeds->isChecked() ? 1 : 0;
    record.equipmentFlag = drawEquipment->isChecked() ? 1 : 0;
    // The path is stored as Latin-1 and cut to 255 bytes; characters outside Latin-1 do not
    // survive the conversion.
    const QByteArray pathBytes = path->text().toLatin1().left(255);
    std::memcpy(record.bitmapsPath, pathBytes.constData(), static_cast<size_t>(pathBytes.size()));
    // The || chain stops at the first field that does not parse, and that field gets the warning
    // and the focus. Bipeds come first and overall last; equipment is read only after the overall
    // range check.
    if (!TakeFloat(bipeds, record.bipedsDistance) || !TakeFloat(devices, record.devicesDistance) ||
        !TakeFloat(scenery, record.sceneryDistance) ||
        !TakeFloat(vehicle, record.vehicleDistance) || !TakeFloat(weapon, record.weaponDistance) ||
        !TakeFloat(overall, record.overallDistance))
        return;
    // Overall must lie between 1 and 10000, both ends included: 0.5 or 20000 keeps the dialog open
    // with focus on Overall.
    if (record.overallDistance < 1.0f || record.overallDistance > 10000.0f) {
        prompts_.ShowWarning("Please enter a number between 1 and 10000.");
        overall->setFocus();
        return;
    }
    if (!TakeFloat(equipment, record.equipmentDistance))
        return;
    const Outcome saved = settings_.Apply(record);
    // Only a result that needs the user's action is shown. The dialog goes on whether or not the
    // save succeeded.
    if (saved.Told().UserMustAct())
        prompts_.ShowError(saved.Told().detail);
    // The view gets the new far plane and inversion whatever the save reported.
    applyView_(record.overallDistance, record.invertMouse != 0);
    if (options_ != nullptr) {
        options_->SetBackupBeforeSave(backup->isChecked());
        options_->SetNumberedBackups(numbered->isChecked());
        options_->SetReloadAutomatically(reload->isChecked());
        options_->SetSmoothFrames(smooth->isChecked());
        options_->SetSkyInTexturedModes(sky->isChecked());
    }
    // The dialog closes only here, after every value has been read and applied.
    QDialog::accept();
}

} // namespace vexlan
