#include "app/ProgressDialog.h"

namespace vexlan {

namespace {
constexpr int kShownAfterMilliseconds = 400;
}

CProgressDialog::CProgressDialog(QWidget* parent, const QString& label)
    : dialog_(label, QString(), 0, 1, parent) {
    dialog_.setWindowTitle("Vexlan");
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setCancelButton(nullptr);
    dialog_.setMinimumDuration(kShownAfterMilliseconds);
    dialog_.setValue(0);
}

void CProgressDialog::Advance(int done, int total) {
    dialog_.setMaximum(total);
    // A window-modal dialog keeps the window drawn while it is shown.
    dialog_.setValue(done);
}

} // namespace vexlan
