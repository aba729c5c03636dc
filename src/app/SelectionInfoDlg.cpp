#include "app/SelectionInfoDlg.h"

#include "format/TagRelations.h"
#include "settings/Settings.h"

namespace vexlan {

CSelectionInfoDlg::CSelectionInfoDlg(CSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Selection Info");
    setModal(false);
    setProperty("shown", false);
    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    RestoreRect();
}

void CSelectionInfoDlg::RestoreRect() {
    int32_t left, top, right, bottom;
    settings_.GetSelectionInfoRect(left, top, right, bottom);
    move(left, top); // where the window's frame starts
    resize(std::max(right - left, 100), std::max(bottom - top, 80));
}

void CSelectionInfoDlg::SetText(const std::string& value) {
    std::string plain = WithReadableClassCodes(value);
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

// The frame's corner and the inside's size: restored the same way, the window never creeps by
// the size of its decorations from one run to the next.
void CSelectionInfoDlg::StoreRect() {
    const QPoint corner = frameGeometry().topLeft();
    settings_.SetSelectionInfoRect(corner.x(), corner.y(), corner.x() + width(),
                                   corner.y() + height());
}

} // namespace vexlan
