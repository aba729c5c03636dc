#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "common/LogSink.h"
#include "common/UserPrompts.h"

namespace vexlan {

// What came of an operation, as callers branch on it: done, or what kept it from being done (or
// what a done operation warns of). Each shell decides how a kind is said: which box, and what
// way out it names in its own terms (the window its menus, the command line its own words).
enum class OutcomeKind : uint8_t {
    Done,      // done; a detail, if there is one, is worth a message of its own
    Confirmed, // done, and the detail only confirms it (a save, an export): said in passing
    NoMapOpen,
    NotAMap,            // the file holds no map (no header, a tag index outside it)
    UnsupportedVersion, // a map of a version this program does not read
    CutShort,           // the file ends before what it needs, or was made shorter while open
    Damaged,            // not all of it could be read: blocks skipped, a stream that is corrupt
    ReadOnly,           // the map may be read, not written
    ChangedOnDisk,      // another program changed the file since it was read
    NoRoom,             // what is added does not fit where it has to go
    RefusedValue,       // a value, an object or a part that the change cannot take
    IoFailure,          // reading or writing a file failed
    Missing,            // no file of that name
    MissingBitmaps,     // no bitmaps.map for a PC map's textures where the settings point
    IsAFolder,
    NoPermission,
    InUse,          // the target is a file the open map needs (the map itself, its working copy)
    BackupFailed,   // the backup a save makes first could not be written: nothing was saved
    NotWrittenBack, // the edits are in the working copy, but the file itself could not take them
    NoMemory,
    Unavailable, // what this system does not offer (an OpenGL context)
};

// What an operation tells: what kind of thing happened, what it is about, what the user must
// read, and the lines it adds to the log. Made in one expression:
// Notice(OutcomeKind::IoFailure).About(path).Logging(line, Tone::Failure).
struct Notice {
    explicit Notice(OutcomeKind what = OutcomeKind::Done) : kind(what) {}
    Notice About(std::string what) && {
        subject = std::move(what);
        return std::move(*this);
    }
    Notice Saying(std::string text) && {
        detail = std::move(text);
        return std::move(*this);
    }
    Notice Logging(std::string lines, Tone linesTone = Tone::Heading) && {
        log = std::move(lines);
        tone = linesTone;
        return std::move(*this);
    }

    OutcomeKind kind;
    std::string subject; // the file, the object ("Vehicle 3") or the field it is about, if any
    std::string detail;  // what the user must read; empty when the log says it all
    std::string log;     // log lines, each with its line end; empty for none
    Tone tone = Tone::Heading; // of the log lines

    bool UserMustAct() const { return !detail.empty(); }
};

// How an operation ended: done (perhaps with something to tell) or failed (with why). The one
// way failures travel; only the edges (window, command line) decide how they are shown.
class [[nodiscard]] Outcome {
public:
    static Outcome Ok() { return Outcome(true, Notice()); }
    static Outcome Done(Notice notice) { return Outcome(true, std::move(notice)); }
    static Outcome Failed(Notice why) { return Outcome(false, std::move(why)); }
    // A failure the caller tells in its own words (or that was told already).
    static Outcome Quiet(OutcomeKind kind) { return Outcome(false, Notice(kind)); }
    // The one way a refusal is made: the detail said in a box and as a failure line of the log.
    static Outcome Refused(OutcomeKind kind, std::string detail, std::string subject = {}) {
        std::string line = detail + "\n";
        return Failed(Notice(kind)
                          .About(std::move(subject))
                          .Saying(std::move(detail))
                          .Logging(std::move(line), Tone::Failure));
    }
    // Work done that `detail` confirms (said in passing), after the lines `log`.
    static Outcome Confirmed(std::string log, std::string detail, std::string subject = {}) {
        return Done(Notice(OutcomeKind::Confirmed)
                        .About(std::move(subject))
                        .Saying(std::move(detail))
                        .Logging(std::move(log)));
    }

    bool Succeeded() const { return ok_; }
    explicit operator bool() const { return ok_; }
    OutcomeKind Kind() const { return notice_.kind; }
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

// What a shell adds after an outcome's detail: the way out, in its own terms. Nothing below the
// shells names a menu or an option.
class IRemedies {
public:
    virtual ~IRemedies() = default;
    // Said right after the detail, in the box and in the log line that holds it; empty for none.
    virtual std::string For(const Outcome& outcome) const = 0;
};

// The window's and the tools' way of telling: the log lines, then the detail as a box of the
// outcome's kind (an error, a warning, a message, or a confirmation said in passing), each with
// the shell's remedy (when given); returns whether the operation succeeded.
bool Tell(const Outcome& outcome, ILogSink& log, IMessageBox& messages,
          const IRemedies* remedies = nullptr);

// Where a shell tells outcomes, and in what terms: what panes and commands are handed to say
// what came of their work.
class CTeller {
public:
    CTeller(ILogSink& log, IMessageBox& messages, const IRemedies* remedies = nullptr)
        : log_(log), messages_(messages), remedies_(remedies) {}
    bool Tell(const Outcome& outcome) const {
        return vexlan::Tell(outcome, log_, messages_, remedies_);
    }
    ILogSink& Log() const { return log_; }

private:
    ILogSink& log_;
    IMessageBox& messages_;
    const IRemedies* remedies_;
};

} // namespace vexlan
