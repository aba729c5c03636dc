#include "app/SelectionInfoDlg.h"

#include "settings/Settings.h"

namespace vexlan {

CSelectionInfoDlg::CSelectionInfoDlg(CSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Selection Info");
    setModal(false);
    setProperty("shown", false);
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    int32_t left, top, right, bottom;
    settings.GetSelectionInfoRect(left, top, right, bottom);
    setGeometry(left, top, std::max(right - left, 100), std::max(bottom - top, 80));
}

void CSelectionInfoDlg::SetText(const std::string& value) {
    std::string plain = value;
    std::erase(plain, '\r');
    text->setPlainText(QString::fromLatin1(plain.data(), static_cast<qsizetype>(plain.size())));
}

void CSelectionInfoDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    text->setGeometry(10, 10, width() - 10, height() - 10);
    StoreRect();
}

void CSelectionInfoDlg::moveEvent(QMoveEvent* event) {
    QDialog::moveEvent(event);
    if (property("shown").toBool())
        StoreRect();
}

void CSelectionInfoDlg::StoreRect() {
    const QRect frame = frameGeometry();
    settings_.SetSelectionInfoRect(frame.left(), frame.top(), frame.right() + 1,
                                   frame.bottom() + 1);
}

} // namespace vexlan
