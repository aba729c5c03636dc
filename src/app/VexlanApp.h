#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/ShellPrompts.h"
#include "context/CoreContext.h"
#include "platform/SteadyCounter.h"
#include "platform/UserFolders.h"
#include "textures/GlTextureUploader.h"

namespace vexlan {

// One run of the desktop program: the main window, then the components, wired together.
class CVexlanApp {
public:
    // `files` says where vexlan.dat and cache.tmp live when not in the start directory.
    CVexlanApp(const std::string& startDirectory, IShellPrompts& prompts, const FileLocations& files = {});
    ~CVexlanApp();
    // Settings, the window on screen, the banner; then the map named on the command line.
    void Start(const std::string& mapPath);
    CMainFrame& Frame() { return *frame_; }
    CCoreContext& Core() { return *core_; }

private:
    IShellPrompts& prompts_;
    CSteadyCounter counter_;
    CGlTextureUploader uploader_;
    CSelectionInfoForward selection_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CCoreContext> core_;
};

} // namespace vexlan
