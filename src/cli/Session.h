#pragma once

#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "cli/Arguments.h"
#include "context/CoreContext.h"
#include "platform/SteadyCounter.h"

namespace vexlan::cli {

// Message boxes become lines on standard error.
class CStderrMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override { std::cerr << "message: " << text << "\n"; }
};

// One set of components for one command, with the default settings in memory.
class CSession {
public:
    // `report` receives the open's diagnostic lines; null discards them.
    CSession(const CArguments& args, std::ostream* report);

    // Runs the open sequence; a map that cannot be opened is a failure.
    void OpenMap(const std::string& path);
    CCoreContext& Core() { return *core_; }
    const CRecordingLog& Log() const { return log_; }

private:
    CRecordingLog log_;
    CStderrMessages messages_;
    CNoViewHooks views_;
    CSteadyCounter counter_;
    std::ostream discard_{nullptr};
    std::unique_ptr<CCoreContext> core_;
};

} // namespace vexlan::cli
