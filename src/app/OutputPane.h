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
};

} // namespace vexlan
