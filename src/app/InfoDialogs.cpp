#include "app/InfoDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ProgramIcon.h"
#include "common/Version.h"

namespace vexlan {

namespace {

QGroupBox* Group(const char* title, std::initializer_list<const char*> lines) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (const char* line : lines)
        layout->addWidget(new QLabel(line));
    return group;
}

void RunWithOk(QDialog& dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace

void ShowControlsDialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("controls");
    dialog.setWindowTitle("Vexlan controls");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(
        Group("Camera Controls",
              {"w - Move camera forward", "s - Move camera backward", "a - Move camera left",
               "d - Move camera right", "shift - Move camera down", "space - Move camera up",
               "Mouse + Right Click - tip and tilt camera",
               "Mouse+ Double Right Click - Look Mode Toggle"}));
    layout->addWidget(
        Group("Edit Controls",
              {"Mouse + Left Click - select object", "Right/Left Arrows - translate x-direction",
               "Up/Down Arrows - translate y-direction", "PgUp/PgDown - translate z-direction",
               "y - edit yaw", "p - edit pitch", "r - edit roll"}));
    RunWithOk(dialog, layout);
}

void ShowAboutDialog(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName("about");
    dialog.setWindowTitle("About Vexlan");
    auto* layout = new QVBoxLayout(&dialog);
    auto* icon = new QLabel;
    // Drawn for the screen's scale factor, so the icon is sharp and 48 points at any scale.
    icon->setPixmap(ProgramIcon().pixmap(QSize(48, 48), dialog.devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(new QLabel(QString("Vexlan Version ") + kVersionShort));
    RunWithOk(dialog, layout);
}

} // namespace vexlan
