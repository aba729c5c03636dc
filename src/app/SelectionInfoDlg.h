#pragma once

#include <QDialog>
#include <QPlainTextEdit>
#include <string>

namespace vexlan {

class CSettings;

// The modeless "Selection Info" window: the text of the last picked object, where the user left it.
class CSelectionInfoDlg : public QDialog {
public:
    CSelectionInfoDlg(CSettings& settings, QWidget* parent);
    void SetText(const std::string& text);
    // Puts the dialog where the settings say it was; run once they are read.
    void RestoreRect();
    QPlainTextEdit* text;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void StoreRect();
    CSettings& settings_;
};

} // namespace vexlan
