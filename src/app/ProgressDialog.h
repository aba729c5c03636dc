#pragma once

#include <QProgressDialog>

#include "common/Progress.h"

namespace vexlan {

// A modal progress dialog that appears only when the work lasts long enough to need one (a large
// map), and has no cancel button: the work it shows runs to its end.
class CProgressDialog : public IProgress {
public:
    CProgressDialog(QWidget* parent, const QString& label);
    void Advance(int done, int total) override;
    const QProgressDialog& Dialog() const { return dialog_; }

private:
    QProgressDialog dialog_;
};

} // namespace vexlan
