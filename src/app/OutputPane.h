#pragma once

#include <QTextEdit>

#include "common/LogSink.h"

namespace vexlan {

// The log at the bottom of the main window: read-only, coloured, appended to at the end.
class COutputPane : public QTextEdit, public ILogSink {
public:
    explicit COutputPane(QWidget* parent = nullptr);
    void Print(const std::string& text, uint32_t colour) override;
    void Flush() override;

protected:
    // A desktop that switches between light and dark shows the lines already written anew.
    void changeEvent(QEvent* event) override;

private:
    void Recolour();
};

} // namespace vexlan
