#pragma once

#include <ostream>
#include <string>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "common/PerfTimer.h"
#include "common/UserPrompts.h"
#include "platform/UserFolders.h"
#include "textures/TextureUploader.h"
#include "view/Input.h"

namespace vexlan {

// What a session needs from the program around it (the desktop window, the command-line tool or
// a test): where its texts go and what it adds to them, how long work is shown, the clock, the GL
// texture store, and the keyboard and window of the 3D view.
struct ShellServices {
    FileLocations files; // where vexlan.dat and cache.tmp live
    ILogSink& log;
    IMessageBox& messages;
    const IRemedies* remedies; // what the shell adds to a failure: its menus, or none
    IWaitCursor& wait;
    std::ostream* report; // the diagnostic report of an open, when it is wanted (standard output)
    std::ostream& errors; // the decoder's lines (standard error)
    const ICounter& counter;
    ITextureUploader& textures;
    IKeyState& keys;
    IViewWindow& window;
};

} // namespace vexlan
