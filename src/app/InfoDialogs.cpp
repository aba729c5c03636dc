#include "app/InfoDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <libdeflate.h>
#include <memory>
#include <png.h>

#include "app/ProgramIcon.h"
#include "common/Version.h"
#include "view/Controls.h"

namespace vexlan {

namespace {

void AddOk(QDialog& dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
}

QGroupBox* ControlsOf(ControlGroup group) {
    auto* box = new QGroupBox(TitleOf(group));
    auto* rows = new QFormLayout(box);
    for (const Control& control : kControls) {
        if (control.group != group)
            continue;
        auto* does = new QLabel(control.does);
        does->setWordWrap(true);
        rows->addRow(new QLabel(QString("<b>%1</b>").arg(QString(control.input).toHtmlEscaped())),
                     does);
    }
    return box;
}

} // namespace

QDialog* MakeControlsDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("controls");
    dialog->setWindowTitle("Vexlan controls");
    auto* layout = new QVBoxLayout(dialog);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->addWidget(ControlsOf(ControlGroup::Camera));
    left->addWidget(ControlsOf(ControlGroup::Window));
    right->addWidget(ControlsOf(ControlGroup::Objects));
    right->addWidget(ControlsOf(ControlGroup::Panes));
    left->addStretch(1);
    right->addStretch(1);
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);
    AddOk(*dialog, layout);
    return dialog;
}

void ShowControlsDialog(QWidget* parent) {
    const std::unique_ptr<QDialog> dialog(MakeControlsDialog(parent));
    dialog->exec();
}

QDialog* MakeAboutDialog(QWidget* parent, const QString& renderer) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("about");
    dialog->setWindowTitle("About Vexlan");
    auto* layout = new QVBoxLayout(dialog);
    auto* icon = new QLabel;
    // Drawn for the screen's scale factor, so the icon is sharp and 48 points at any scale.
    icon->setPixmap(ProgramIcon().pixmap(QSize(48, 48), dialog->devicePixelRatioF()));
    layout->addWidget(icon);
    layout->addWidget(new QLabel(QString("Vexlan Version ") + kVersionShort));
    layout->addWidget(new QLabel("A viewer and light editor for Halo map cache files"));
    layout->addWidget(new QLabel(QString("Licence: %1").arg(kLicence)));
    auto* libraries = new QLabel(
        QString("Uses Qt %1 (LGPL-3.0), libdeflate %2 (MIT), libpng %3 (libpng licence), "
                "tinygltf (MIT) and OpenGL 1.1 with GLU, drawn here by %4.")
            .arg(qVersion(), LIBDEFLATE_VERSION_STRING, PNG_LIBPNG_VER_STRING,
                 renderer.isEmpty() ? QString("the system's OpenGL") : renderer));
    libraries->setObjectName("libraries");
    libraries->setWordWrap(true);
    layout->addWidget(libraries);
    AddOk(*dialog, layout);
    return dialog;
}

void ShowAboutDialog(QWidget* parent, const QString& renderer) {
    const std::unique_ptr<QDialog> dialog(MakeAboutDialog(parent, renderer));
    dialog->exec();
}

} // namespace vexlan
