#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

#include "common/LogSink.h"
#include "common/UserPrompts.h"

namespace vexlan {

// What an operation has to tell its user: a line for the log and, when the user must read it
// and act, a message. The core says what it is; the shells say how: a coloured line and a box in
// the window, standard error and an exit status in the command-line tool.
struct Notice {
    Notice(std::string logLine = {}, Tone lineTone = Tone::Heading, std::string text = {},
           bool warns = false)
        : log(std::move(logLine)), tone(lineTone), message(std::move(text)), warning(warns) {}

    std::string log;      // one log line with its line end; empty for none
    Tone tone;            // of the log line
    std::string message;  // what the user must read; empty when the log says it all
    bool warning;         // the work was done, but the message warns of something
    bool passing = false; // the message only confirms that the work was done: nothing to answer

    bool UserMustAct() const { return !message.empty(); }
};

// A notice that confirms work done (a save, an export): a window says it in passing, where it
// does not stop the user; tools say it as any message.
inline Notice Confirmation(std::string logLine, std::string text) {
    Notice notice(std::move(logLine), Tone::Heading, std::move(text));
    notice.passing = true;
    return notice;
}

// How an operation ended: done (perhaps with something to tell) or failed (with why). The one
// way failures travel; only the edges (window, command line) decide how they are shown.
class [[nodiscard]] Outcome {
public:
    static Outcome Ok() { return Outcome(true, {}); }
    static Outcome Done(Notice notice) { return Outcome(true, std::move(notice)); }
    static Outcome Failed(Notice why) { return Outcome(false, std::move(why)); }
    // A failure the caller tells in its own words.
    static Outcome Quiet() { return Outcome(false, {}); }

    bool Succeeded() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const Notice& Told() const { return notice_; }

private:
    Outcome(bool ok, Notice notice) : ok_(ok), notice_(std::move(notice)) {}
    bool ok_;
    Notice notice_;
};

// A value, or the failure that kept it from being made.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)), outcome_(Outcome::Ok()) {}
    Result(T value, Outcome done) : value_(std::move(value)), outcome_(std::move(done)) {}
    Result(Outcome failure) : outcome_(std::move(failure)) { assert(!outcome_.Succeeded()); }

    bool Succeeded() const { return value_.has_value(); }
    explicit operator bool() const { return Succeeded(); }
    T& Value() { return *value_; }
    const T& Value() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const Outcome& HowItEnded() const { return outcome_; }

private:
    std::optional<T> value_;
    Outcome outcome_;
};

// The window's and the tools' way of telling: the log line, then the message as a box; returns
// whether the operation succeeded.
bool Tell(const Outcome& outcome, ILogSink& log, IMessageBox& messages);

} // namespace vexlan
