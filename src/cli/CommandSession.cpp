#include "cli/CommandSession.h"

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

CCommandSession::CCommandSession(const CArguments& args, std::ostream* report, CommandNeeds needs) {
    if (needs == CommandNeeds::Drawing) {
        // Opening a map uploads textures, so the context must be current from the start.
        const Outcome created = gl_.Create(800, 600);
        if (!created)
            throw Failure{"cannot create an OpenGL context: " + created.Told().detail};
        scene_ = std::make_unique<CHeadlessScene>(Options(report));
        shell_ = &scene_->shell;
    } else {
        dataOnlyShell_ = std::make_unique<CHeadlessShell>(Options(report));
        shell_ = dataOnlyShell_.get();
    }
    session_ = &shell_->session;
    CSettings& settings = session_->Settings();
    if (const auto bitmaps = args.Option("--bitmaps"))
        settings.SetBitmapsPath(*bitmaps);
    settings.SetOverallDrawDistance(args.FloatOption("--far", settings.GetOverallDrawDistance()));
    if (args.Has("--no-backup"))
        backups_ = BackupRule::None;
}

HeadlessOptions CCommandSession::Options(std::ostream* report) {
    HeadlessOptions options;
    options.startDirectory = GetCurrentDirectory();
    options.messages = &messages_;
    options.remedies = &remedies_;
    options.report = report;
    options.wantReport = report != nullptr; // not even built when nobody reads it
    options.errors = &std::cerr;
    return options;
}

void CCommandSession::OpenMap(const std::string& path) {
    if (!Session().Open(path))
        throw Failure{"cannot open map " + path};
}

void CCommandSession::Succeed(const Outcome& outcome) {
    if (!outcome)
        throw Failure{outcome.Told().detail};
}

void CCommandSession::Apply(std::unique_ptr<CEdit> edit) {
    Succeed(Session().Document().Apply(std::move(edit)));
}

void CCommandSession::SaveMap(const CArguments& args) {
    Session().SetBackupRule(backups_);
    if (args.Has("--keep-checksum"))
        Session().Document().SetChecksumRule({ChecksumRule::Mode::KeepStored});
    // What came of it is told as the window tells it ("message: Changes saved.", or why not).
    if (!Session().Save())
        throw Failure{"saving the changes to " + args.At(0) + " failed"};
}

} // namespace vexlan::cli
