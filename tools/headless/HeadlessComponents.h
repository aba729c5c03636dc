#pragma once

// A full set of components that reports into memory and shows nothing: for benchmarks and fuzz
// harnesses, which drive the program's work without a window or a user.

#include <memory>
#include <sstream>
#include <string>

#include "context/CoreContext.h"
#include "platform/SteadyCounter.h"

namespace vexlan::headless {

class CQuietMessages : public IMessageBox {
public:
    void ShowMessage(const std::string&) override {}
};

struct CHeadlessComponents {
    // Textures go to `uploader` when given (a GL context must be current), else nowhere.
    explicit CHeadlessComponents(const std::string& startDirectory, ITextureUploader* uploader = nullptr)
        : core(Surroundings{startDirectory, log, messages, wait, views, report, report, counter,
                            uploader != nullptr ? *uploader : noTextures, input, input, selection}) {}
    CRecordingLog log;
    CQuietMessages messages;
    CNoWaitCursor wait;
    CNoViewHooks views;
    std::ostringstream report;
    CSteadyCounter counter;
    CNoTextureUploader noTextures;
    CNoInput input{800, 600};
    CSelectionInfoText selection;
    CCoreContext core;
};

} // namespace vexlan::headless
