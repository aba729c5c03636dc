#include "cli/Session.h"

#include "platform/FileSystem.h"

namespace vexlan::cli {

// One line per box: the box's own line breaks become spaces.
void CStderrMessages::ShowMessage(const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        line += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::cerr << "message: " << line << "\n";
}

CSession::CSession(const CArguments& args, std::ostream* report) {
    // Opening a map uploads textures, so a GL context must be current from the start.
    std::string error;
    if (!gl_.Create(800, 600, error))
        throw Failure{"cannot create an OpenGL context: " + error};
    core_ = std::make_unique<CCoreContext>(Surroundings{GetCurrentDirectory(), log_, messages_, wait_, views_,
                                                        report ? *report : discard_, std::cerr, counter_, textures_,
                                                        input_, input_, selectionInfo_});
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
