#include "app/VexlanApp.h"

#include <QTimer>

#include "app/OutputPane.h"
#include "app/PerspectiveView.h"
#include "app/ProgramIcon.h"
#include "app/SelectionInfoDlg.h"
#include "common/Colours.h"
#include "common/Format.h"

namespace vexlan {

CVexlanApp::CVexlanApp(const FileLocations& files, IShellPrompts& prompts)
    : prompts_(prompts), frame_(std::make_unique<CMainFrame>(prompts)) {
    CMainFrame& frame = *frame_;
    frame.setWindowIcon(ProgramIcon());
    // The selection dialog belongs to the frame but is created with the components; until then a
    // pick cannot happen, so the view is handed over after both exist.
    session_ = std::make_unique<CSession>(
        ShellServices{files, frame.OutputPane(), prompts, prompts, frame, std::cout, std::cerr,
                      counter_, uploader_, frame.PerspectiveView(), frame.PerspectiveView()});
    scene_ = std::make_unique<CSceneFrame>(*session_, selection_);
    frame.Attach(*session_, *scene_, options_);
    meshHeading_ = std::make_unique<CMeshInfoHeading>(*session_, frame.SelectionInfo());
    selection_.Forward(meshHeading_.get());
}

CVexlanApp::~CVexlanApp() {
    ReportStatus(session_->settings.Save(), frame_->OutputPane(), prompts_);
    // Textures belong to the view's GL context: release them while it still exists.
    frame_->PerspectiveView().WithContext([this] { session_->Close(); });
    selection_.Forward(nullptr);
    scene_.reset();
    session_.reset();
    frame_.reset();
}

void CVexlanApp::Start(const std::string& mapPath) {
    ReportStatus(session_->settings.Load(), frame_->OutputPane(), prompts_);
    session_->perspective.SetInvertMouse(session_->settings.GetInvertMouse());
    frame_->SelectionInfo().RestoreRect(); // made before the settings were read
    frame_->RestoreWindow();
    frame_->show();
    frame_->OutputPane().Print("Vexlan Version 2.5 Release Candidate 3\n", kBlue);
    // Installed and build-tree runs keep their settings in different places: say which.
    frame_->OutputPane().Print(
        Format("Settings read from %s\n", session_->settings.FilePath().c_str()), kBlue);
    if (!mapPath.empty())
        QTimer::singleShot(0, frame_.get(), [this, mapPath] { frame_->OpenMap(mapPath); });
}

} // namespace vexlan
