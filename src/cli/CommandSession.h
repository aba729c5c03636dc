#pragma once

#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "cli/Arguments.h"
#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"

namespace vexlan::cli {

// Message boxes become lines on standard error.
class CStderrMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override;
};

// The components of one command: a headless GL context made current, and the headless scene on
// it with the default settings in memory, changed by --bitmaps and --far.
class CCommandSession {
public:
    // `report` receives the open's diagnostic lines; null discards them.
    CCommandSession(const CArguments& args, std::ostream* report);

    // Runs the open sequence; a map that cannot be opened is a failure.
    void OpenMap(const std::string& path);
    CSession& Session() { return scene_->session; }
    CSceneFrame& Frame() { return scene_->frame; }
    CHeadlessGl& Gl() { return gl_; }
    CNoInput& Input() { return scene_->shell.input; }
    CSelectionInfoText& SelectionInfo() { return scene_->selectionInfo; }
    const CRecordingLog& Log() const { return scene_->shell.log; }

private:
    CStderrMessages messages_;
    std::ostream discard_{nullptr};
    CHeadlessGl gl_;
    std::unique_ptr<CHeadlessScene> scene_;
};

} // namespace vexlan::cli
