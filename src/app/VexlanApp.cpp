/*
 * Creates and wires the program's parts: the main frame, the session, the scene frame and the view
 * input, in that order, since each takes parts of those before it. Teardown saves the settings,
 * then closes the session inside the view's GL context, then destroys the rest. Start loads the
 * settings, restores the window, prints the banner and queues the opening of a map.
 */
#include "app/VexlanApp.h"

#include <QTimer>

#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/ProgramIcon.h"
#include "app/SelectionInfoDlg.h"
#include "common/Format.h"
#include "common/Version.h"

namespace vexlan {

CVexlanApp::CVexlanApp(const FileLocations& files, IShellPrompts& prompts)
    : prompts_(prompts), frame_(std::make_unique<CMainFrame>(prompts)) {
    CMainFrame& frame = *frame_;
    frame.setWindowIcon(ProgramIcon());
    // The perspective view fills two of the services' slots.
    session_ = std::make_unique<CSession>(
        ShellServices{files, frame.OutputPane(), prompts, &hints_, prompts, &std::cout, std::cerr,
                      counter_, uploader_, frame.PerspectiveView(), frame.PerspectiveView()});
    CSession& session = *session_;
    scene_ = std::make_unique<CSceneFrame>(SceneSources{session.Document(), session.Settings(),
                                                        session.Camera(), session.Scene(), counter_,
                                                        frame.OutputPane()});
    input_ = std::make_unique<CViewInput>(counter_, frame.PerspectiveView(), session.Camera(),
                                          session.Scene(), session.Document(), session.Document());
    // Attach comes last, because it takes the session, the scene and the input.
    frame.Attach(*session_, *scene_, *input_, options_);
}

CVexlanApp::~CVexlanApp() {
    // Settings are saved while the session still exists; Tell reports the result.
    session_->Teller().Tell(session_->Settings().Save());
    // Textures belong to the view's GL context: release them while it still exists.
    frame_->PerspectiveView().WithContext([this] { session_->Close(); });
    // The window's panes stop following the document before it goes.
    frame_.reset();
    // The input and scene hold references into the session, so they go before it.
    input_.reset();
    scene_.reset();
    session_.reset();
}

void CVexlanApp::Start(const std::string& mapPath) {
    session_->Teller().Tell(session_->Settings().Load());
    // Applied after Load, so the loaded setting is used.
    session_->Camera().SetInvertMouse(session_->Settings().GetInvertMouse());
    frame_->SelectionInfo().RestoreRect(); // made before the settings were read
    frame_->RestoreWindow();
    frame_->show();
    frame_->OutputPane().Print(std::string("Vexlan Version ") + kVersionLong + "\n", Tone::Heading);
    // Installed and build-tree runs keep their settings in different places: say which.
    frame_->OutputPane().Print(
        Format("Settings read from %s\n", session_->Settings().FilePath().c_str()), Tone::Heading);
    if (!mapPath.empty())
        QTimer::singleShot(0, frame_.get(), [this, mapPath] { frame_->OpenMap(mapPath); });
}

} // namespace vexlan
