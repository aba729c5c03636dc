/*
 * Builds the Controls and About dialogs. Each Make function creates a parented dialog without
 * showing it. Each Show function runs that dialog modally and deletes it when exec returns.
 * ControlsHtml walks the control groups in order, and for each group scans the whole control table
 * for that group's rows, HTML-escaping every string it inserts. AddOk appends an OK button box
 * that accepts the dialog.
 */
#include "app/InfoDialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <libdeflate.h>
#include <memory>
#include <png.h>

#include "app/ProgramIcon.h"
#include "common/Version.h"
#include "view/Controls.h"

namespace vexlan {

namespace {

// No parent is given to the button box; adding it to the layout reparents it into the dialog that
// owns the layout.
void AddOk(QDialog& dialog, QVBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
}

// One heading per group and a table of its rows: what to press, what it does.
QString ControlsHtml() {
    QString html;
    // Groups appear in kControlGroups order, and rows within a group keep their kControls order. A
    // group with no controls still gets a heading and an empty table.
    for (ControlGroup group : kControlGroups) {
        html += QString("<h3>%1</h3><table cellspacing=\"0\" cellpadding=\"2\">")
                    .arg(QString(TitleOf(group)).toHtmlEscaped());
        for (const Control& control : kControls) {
            if (control.group == group)
                html += QString("<tr><td width=\"45%\"><b>%1</b></td><td>%2</td></tr>")
                            .arg(QString(control.input).toHtmlEscaped(),
                                 QString(control.does).toHtmlEscaped());
        }
        html += "</table>";
    }
    return html;
}

} // namespace

QDialog* MakeControlsDialog(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName("controls");
    dialog->setWindowTitle("Vexlan controls");
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QTextBrowser;
    text->setObjectName("controls-text");
    text->setHtml(ControlsHtml());
    layout->addWidget(text);
    AddOk(*dialog, layout);
    dialog->resize(560, 600);
    return dialog;
}

void ShowControlsDialog(QWidget* parent) {
    // The unique_ptr deletes the dialog once exec returns, even though it also has a parent, so
    // repeated use leaves no dialogs behind under the parent.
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
                "tinygltf (MIT) and OpenGL 3.3 (core profile), drawn here by %4.")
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
