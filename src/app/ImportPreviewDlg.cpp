/*
 * Builds the import preview dialog from an ImportPreview that holds two ready-made variants of the
 * summary, the detail lines and the change flag: index 0 keeps the placements missing from the
 * file and index 1 deletes them. The constructor lays out the widgets and calls Show once.
 * Toggling the check box calls Show again, which swaps in the chosen variant and enables Import
 * only when that variant changes something. Choice reads the check box after the dialog has
 * closed.
 */
#include "app/ImportPreviewDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vexlan {

CImportPreviewDlg::CImportPreviewDlg(const ImportPreview& preview, QWidget* parent)
    : QDialog(parent), preview_(preview) {
    setWindowTitle(QString::fromStdString(preview.title));
    auto* layout = new QVBoxLayout(this);
    auto* file = new QLabel(
        "From " + QFileInfo(QString::fromStdString(preview.file)).fileName() + ":", this);
    layout->addWidget(file);
    summary = new QLabel(this);
    summary->setWordWrap(true);
    QFont bold = summary->font();
    bold.setBold(true);
    summary->setFont(bold);
    layout->addWidget(summary);
    details = new QPlainTextEdit(this);
    details->setReadOnly(true);
    details->setLineWrapMode(QPlainTextEdit::NoWrap);
    details->setMinimumSize(560, 220);
    layout->addWidget(details);
    deleteMissing = new QCheckBox("Delete the placements that are missing from the file", this);
    // The check box is always created, even when hidden, so Show and Choice can always read it;
    // hidden and unchecked, it keeps variant 0.
    deleteMissing->setVisible(preview.offerDelete);
    connect(deleteMissing, &QCheckBox::toggled, this, [this] { Show(); });
    layout->addWidget(deleteMissing);
    auto* buttons = new QDialogButtonBox(this);
    import = buttons->addButton("Import", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Show must run after every widget exists; this first call fills the summary, details and
    // Import button for the unchecked state.
    Show();
}

void CImportPreviewDlg::Show() {
    // Selects the variant in the preview's two-element arrays; checked picks summary[1],
    // details[1] and changes[1].
    const int chosen = deleteMissing->isChecked() ? 1 : 0;
    summary->setText(QString::fromStdString(preview_.summary[chosen]));
    QString text;
    for (const std::string& line : preview_.details[chosen])
        text += QString::fromStdString(line) + "\n";
    details->setPlainText(text);
    import->setEnabled(preview_.changes[chosen]);
}

ImportChoice CImportPreviewDlg::Choice() const {
    return {deleteMissing->isChecked()};
}

} // namespace vexlan
