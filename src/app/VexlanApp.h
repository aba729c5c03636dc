#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "app/DesktopOptions.h"
#include "app/MainFrame.h"
#include "app/ShellPrompts.h"
#include "gl/GlTextureUploader.h"
#include "gl/SceneFrame.h"
#include "input/ViewInput.h"
#include "platform/SteadyCounter.h"
#include "platform/UserFolders.h"
#include "session/Session.h"
#include "shell/MenuHints.h"

namespace vexlan {

// One run of the desktop program: the main window, then the session, the frame that draws it and
// the keys that fly and edit, wired together.
class CVexlanApp {
public:
    // `files` says where vexlan.dat and cache.tmp live.
    CVexlanApp(const FileLocations& files, IShellPrompts& prompts);
    ~CVexlanApp();
    // Settings, the window on screen, the banner; then the map named on the command line.
    void Start(const std::string& mapPath);
    CMainFrame& Frame() { return *frame_; }
    CSession& Session() { return *session_; }
    CSceneFrame& SceneFrame() { return *scene_; }
    CViewInput& Input() { return *input_; }
    CDesktopOptions& Options() { return options_; }

private:
    IShellPrompts& prompts_;
    CDesktopOptions options_;
    CSteadyCounter counter_;
    CGlTextureUploader uploader_;
    CMenuHints hints_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<CSession> session_;
    std::unique_ptr<CSceneFrame> scene_;
    std::unique_ptr<CViewInput> input_;
};

} // namespace vexlan
