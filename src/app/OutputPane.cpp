#include "app/OutputPane.h"

#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <vector>

#include "app/LogColours.h"
#include "common/Colours.h"

namespace vexlan {

namespace {
// Each piece of text keeps the colour it was printed with, for showing it on another palette.
constexpr int kLogColour = QTextFormat::UserProperty;
} // namespace

COutputPane::COutputPane(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void COutputPane::Print(const std::string& text, Tone tone) {
    pending_.push_back({text, tone});
    if (showQueued_)
        return;
    showQueued_ = true;
    QMetaObject::invokeMethod(
        this, [this] { ShowPending(); }, Qt::QueuedConnection);
}

void COutputPane::ShowPending() {
    showQueued_ = false;
    if (pending_.empty())
        return;
    // One edit block: the document is laid out once for all the lines, and lines of one colour
    // go in as one piece of text (an open tells hundreds).
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    cursor.movePosition(QTextCursor::End);
    QTextBlockFormat block = cursor.blockFormat();
    block.setAlignment(Qt::AlignLeft);
    cursor.setBlockFormat(block); // the blocks the text makes take it over
    for (size_t first = 0; first < pending_.size();) {
        const Tone tone = pending_[first].tone;
        std::string run;
        for (; first < pending_.size() && pending_[first].tone == tone; ++first)
            run += pending_[first].text;
        QString text = QString::fromLatin1(run.data(), static_cast<qsizetype>(run.size()));
        text.remove('\r');
        cursor.insertText(text, FormatOf(ColourOf(tone)));
    }
    cursor.endEditBlock();
    pending_.clear();
    ScrollToEnd();
}

QTextCharFormat COutputPane::FormatOf(uint32_t colour) const {
    QTextCharFormat format;
    format.setForeground(DisplayColour(colour, palette()));
    format.setProperty(kLogColour, static_cast<qulonglong>(colour));
    format.setFontWeight(QFont::Normal);
    format.setFontUnderline(false);
    return format;
}

// The newest line is the one to read: a red failure must not wait below the fold.
void COutputPane::ScrollToEnd() {
    QTextCursor end = textCursor();
    end.movePosition(QTextCursor::End);
    setTextCursor(end);
    ensureCursorVisible();
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void COutputPane::Flush() {
    ShowPending();
    repaint();
}

void COutputPane::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        ShowPending();
        Recolour();
    }
}

void COutputPane::Recolour() {
    // Gathered first: changing a format can merge pieces under a running iteration.
    struct Piece {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Piece> pieces;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto at = block.begin(); !at.atEnd(); ++at) {
            const QTextFragment fragment = at.fragment();
            if (fragment.charFormat().hasProperty(kLogColour))
                pieces.push_back({fragment.position(), fragment.position() + fragment.length(),
                                  fragment.charFormat()});
        }
    }
    for (Piece& piece : pieces) {
        const auto colour = static_cast<uint32_t>(piece.format.property(kLogColour).toULongLong());
        piece.format.setForeground(DisplayColour(colour, palette()));
        QTextCursor cursor(document());
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
}

} // namespace vexlan
