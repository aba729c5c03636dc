#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SteadyCounter.h"
#include "session/Session.h"

namespace vexlan {

// Message boxes kept instead of shown.
class CRecordingMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override { shown.push_back(text); }
    std::vector<std::string> shown;
};

// How a headless session reports; whatever is not given is kept in memory.
struct HeadlessOptions {
    std::string startDirectory = ".";     // vexlan.dat and cache.tmp live here
    ITextureUploader* textures = nullptr; // none: textures are listed and decoded, never uploaded
    IMessageBox* messages = nullptr;      // none: kept in `messages`
    const IRemedies* remedies = nullptr;  // what the shell adds to failures; none: nothing
    std::ostream* report = nullptr;       // none: kept in `report`
    bool wantReport = true;               // false: the report is not even built
    std::ostream* errors = nullptr;       // none: kept in `errors`
    const ICounter* counter = nullptr;    // none: the steady clock
    int width = 800;                      // of the 3D view's drawing area
    int height = 600;
    // false: a scene's GL textures are all decoded before upload, the DXT ones too.
    bool storedBlocks = true;
};

// A session without a window or a user: for the command-line tool, the tests, the benchmarks and
// the fuzz harnesses. The log, message boxes, report and decoder lines are kept in memory.
class CHeadlessShell {
public:
    explicit CHeadlessShell(const HeadlessOptions& options = {});
    CHeadlessShell(const CHeadlessShell&) = delete;
    CHeadlessShell& operator=(const CHeadlessShell&) = delete;

    CRecordingLog log;
    CRecordingMessages messages;
    std::ostringstream report;
    std::ostringstream errors;
    CNoInput input;

private:
    CNoWaitCursor wait_;
    CSteadyCounter steadyCounter_;
    CNoTextureUploader noTextures_;

public:
    CSession session; // last, so that it goes first
};

} // namespace vexlan
