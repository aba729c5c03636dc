#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexlan {

// Where every component writes its coloured progress and failure lines.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Print(const std::string& text, uint32_t colour) = 0;
    // Shows what was printed at once, before long work blocks the interface.
    virtual void Flush() {}
};

struct LogLine {
    std::string text;
    uint32_t colour = 0;
    bool operator==(const LogLine&) const = default;
};

// Keeps every line, for tests and the command-line tool.
class CRecordingLog : public ILogSink {
public:
    void Print(const std::string& text, uint32_t colour) override {
        lines_.push_back({text, colour});
    }
    const std::vector<LogLine>& Lines() const { return lines_; }
    void Clear() { lines_.clear(); }
    bool HasColour(uint32_t colour) const;
    std::string Text() const;

private:
    std::vector<LogLine> lines_;
};

} // namespace vexlan
