#pragma once

#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "cli/Arguments.h"
#include "context/CoreContext.h"
#include "platform/HeadlessGl.h"
#include "platform/SteadyCounter.h"
#include "textures/GlTextureUploader.h"

namespace vexlan::cli {

// Message boxes become lines on standard error.
class CStderrMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override;
};

// One set of components for one command, with the default settings in memory.
class CSession {
public:
    // `report` receives the open's diagnostic lines; null discards them.
    CSession(const CArguments& args, std::ostream* report);

    // Runs the open sequence; a map that cannot be opened is a failure.
    void OpenMap(const std::string& path);
    CCoreContext& Core() { return *core_; }
    CHeadlessGl& Gl() { return gl_; }
    CNoInput& Input() { return input_; }
    CSelectionInfoText& SelectionInfo() { return selectionInfo_; }
    const CRecordingLog& Log() const { return log_; }

private:
    CRecordingLog log_;
    CStderrMessages messages_;
    CNoWaitCursor wait_;
    CNoViewHooks views_;
    CSteadyCounter counter_;
    std::ostream discard_{nullptr};
    CHeadlessGl gl_;
    CGlTextureUploader textures_;
    CNoInput input_{800, 600};
    CSelectionInfoText selectionInfo_;
    std::unique_ptr<CCoreContext> core_;
};

} // namespace vexlan::cli
