#include "cli/Session.h"

#include "platform/FileSystem.h"

namespace vexlan::cli {

CSession::CSession(const CArguments& args, std::ostream* report) {
    core_ = std::make_unique<CCoreContext>(
        Surroundings{GetCurrentDirectory(), log_, messages_, views_, report ? *report : discard_, counter_});
    CSettings& settings = core_->settings;
    if (const auto bitmaps = args.Option("--bitmaps"))
        settings.SetBitmapsPath(*bitmaps);
    settings.SetOverallDrawDistance(args.FloatOption("--far", settings.GetOverallDrawDistance()));
}

void CSession::OpenMap(const std::string& path) {
    if (!core_->mapFile.Open(path))
        throw Failure{"cannot open map " + path};
}

} // namespace vexlan::cli
