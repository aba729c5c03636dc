#pragma once

#include <QPlainTextEdit>
#include <vector>

#include "common/LogSink.h"

namespace vexlan {

// The log at the bottom of the main window: read-only, coloured, appended to at the end.
// An open prints hundreds of lines; laid out one by one they cost more than the open itself, so
// the pane lays out plain lines (not rich text), and lines printed during an operation are shown
// together, once per turn of the event loop.
class COutputPane : public QPlainTextEdit, public ILogSink {
public:
    explicit COutputPane(QWidget* parent = nullptr);
    void Print(const std::string& text, Tone tone) override;
    // Shows the waiting lines and repaints at once, before long work blocks the interface.
    void Flush() override;
    // Puts the lines printed so far into the document (in order, in their colours); whoever
    // reads the pane's text calls it first.
    void ShowPending();

protected:
    // A desktop that switches between light and dark shows the lines already written anew.
    void changeEvent(QEvent* event) override;

private:
    void Recolour();
    QTextCharFormat FormatOf(uint32_t colour) const;
    void ScrollToEnd();

    std::vector<LogLine> pending_;
    bool showQueued_ = false;
};

} // namespace vexlan
