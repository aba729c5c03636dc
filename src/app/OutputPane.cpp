#include "app/OutputPane.h"

#include <QScrollBar>
#include <QTextCursor>

namespace vexlan {

COutputPane::COutputPane(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setAcceptRichText(false);
}

void COutputPane::Print(const std::string& text, uint32_t colour) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(false);
    QString line = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    line.remove('\r');
    cursor.insertText(line, format);
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(Qt::AlignLeft);
    cursor.setBlockFormat(block);
    // One line per call, whatever the text held.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + verticalScrollBar()->singleStep());
}

void COutputPane::Flush() {
    repaint();
}

} // namespace vexlan
