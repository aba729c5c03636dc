#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexlan {

// What kind of line a log line is; each shell shows each kind in its own colour.
enum class Tone : uint8_t {
    Heading, // headings and progress of an operation
    Failure, // what went wrong or was skipped
    Step,    // one step of many (a submesh loaded)
    Detail,  // one item of many (a bitmap loaded)
};

struct LogLine {
    std::string text;
    Tone tone = Tone::Heading;
    bool operator==(const LogLine&) const = default;
};

// Where an operation writes its log lines, in order.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Print(const std::string& text, Tone tone) = 0;
    // A damaged block of a map was passed over: a failure line (none when it was said already)
    // that is also counted.
    virtual void Skipped(const std::string& line) {
        if (!line.empty())
            Print(line, Tone::Failure);
    }
    // Shows what was printed at once, before long work blocks the interface.
    virtual void Flush() {}
};

// Hands lines on to a log that can be changed, or to none: a map's components keep one log for
// their whole life, and what it means changes from the open's own record to the window's log.
class CLogRelay : public ILogSink {
public:
    void SetTarget(ILogSink* target) { target_ = target; }
    void Print(const std::string& text, Tone tone) override {
        if (target_ != nullptr)
            target_->Print(text, tone);
    }
    void Skipped(const std::string& line) override {
        if (target_ != nullptr)
            target_->Skipped(line);
    }
    void Flush() override {
        if (target_ != nullptr)
            target_->Flush();
    }

private:
    ILogSink* target_ = nullptr;
};

// Keeps every line, and counts the blocks skipped: an open's lines are part of its result, and
// the tests and the command-line tool read them.
class CRecordingLog : public ILogSink {
public:
    void Print(const std::string& text, Tone tone) override { lines_.push_back({text, tone}); }
    void Skipped(const std::string& line) override {
        ++skipped_;
        ILogSink::Skipped(line);
    }
    const std::vector<LogLine>& Lines() const { return lines_; }
    int SkippedCount() const { return skipped_; }
    void Clear() {
        lines_.clear();
        skipped_ = 0;
    }
    bool Has(Tone tone) const;
    std::string Text() const;
    // Hands every line on, in order.
    void Replay(ILogSink& to) const;

private:
    std::vector<LogLine> lines_;
    int skipped_ = 0;
};

} // namespace vexlan
