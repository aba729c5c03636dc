#pragma once

#include <QDialog>

#include "app/ShellPrompts.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vexlan {

// The preview of an import: what it would change in a line and in detail, a check box that
// chooses whether the placements missing from the file are deleted (when there are any), and
// Import or Cancel. Import is offered only when something would change.
class CImportPreviewDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImportPreviewDlg(const ImportPreview& preview, QWidget* parent = nullptr);
    ImportChoice Choice() const;

    // For tests: what the dialog shows.
    QLabel* summary = nullptr;
    QPlainTextEdit* details = nullptr;
    QCheckBox* deleteMissing = nullptr;
    QPushButton* import = nullptr;

private:
    void Show();

    ImportPreview preview_;
};

} // namespace vexlan
