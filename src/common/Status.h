#pragma once

#include <cstdint>
#include <string>

#include "common/Colours.h"
#include "common/LogSink.h"
#include "common/UserPrompts.h"

namespace vexlan {

// The outcome of an operation at the core's edge: whether it worked, and what the user is to be
// told about it. Core components never show anything themselves; the shell that called them
// decides where the texts go (the log pane and a message box, or standard error).
struct Status {
    bool ok = true;
    std::string log;         // one log line with its line end; empty for none
    uint32_t colour = kBlue; // of the log line
    std::string message;     // the text of a message box; empty for none
    bool warning = false;    // done, but the box warns of something the user must look at

    static Status Ok() { return {}; }
    static Status Done(std::string log, uint32_t colour, std::string message = {}) {
        return {true, std::move(log), colour, std::move(message)};
    }
    static Status Warning(std::string log, uint32_t colour, std::string message) {
        return {true, std::move(log), colour, std::move(message), true};
    }
    static Status Failed(std::string log, uint32_t colour, std::string message = {}) {
        return {false, std::move(log), colour, std::move(message)};
    }
    // A failure that has nothing to tell (the caller reports it in its own words).
    static Status Quiet() { return {false, {}, kBlue, {}}; }
    explicit operator bool() const { return ok; }
};

// Writes what the status has to say, the log line first; returns whether it succeeded.
bool ReportStatus(const Status& status, ILogSink& log, IMessageBox& messages);

} // namespace vexlan
