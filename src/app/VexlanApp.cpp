#include "app/VexlanApp.h"

#include <QTimer>

#include "app/OutputPane.h"
#include "app/ProgramIcon.h"
#include "app/SceneViewWidget.h"
#include "app/SelectionInfoDlg.h"
#include "common/Colours.h"
#include "common/Format.h"

namespace vexlan {

CVexlanApp::CVexlanApp(const std::string& startDirectory, IShellPrompts& prompts, const FileLocations& files)
    : prompts_(prompts), frame_(std::make_unique<CMainFrame>(prompts)) {
    CMainFrame& frame = *frame_;
    frame.setWindowIcon(ProgramIcon());
    // The selection dialog belongs to the frame but is created with the components; until then a
    // pick cannot happen, so the view is handed over after both exist.
    core_ = std::make_unique<CCoreContext>(Surroundings{startDirectory, frame.OutputPane(), prompts, prompts, frame,
                                                        std::cout, std::cerr, counter_, uploader_,
                                                        frame.PerspectiveView(), frame.PerspectiveView(), selection_, files});
    frame.Attach(*core_);
    selection_.Forward(&frame.SelectionInfo());
}

CVexlanApp::~CVexlanApp() {
    core_->settings.Save();
    // Textures belong to the view's GL context: release them while it still exists.
    frame_->PerspectiveView().WithContext([this] { core_->mapFile.ResetComponents(); });
    selection_.Forward(nullptr);
    core_.reset();
    frame_.reset();
}

void CVexlanApp::Start(const std::string& mapPath) {
    core_->settings.Load();
    core_->perspective.SetInvertMouse(core_->settings.GetInvertMouse());
    frame_->resize(1024, 768);
    frame_->show();
    frame_->OutputPane().Print("Vexlan Version 2.5 Release Candidate 3\n", kBlue);
    // Installed and build-tree runs keep their settings in different places: say which.
    frame_->OutputPane().Print(Format("Settings read from %s\n", core_->settings.FilePath().c_str()), kBlue);
    if (!mapPath.empty())
        QTimer::singleShot(0, frame_.get(), [this, mapPath] { frame_->OpenMap(mapPath); });
}

} // namespace vexlan
