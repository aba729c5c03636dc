#pragma once

#include <iostream>
#include <memory>
#include <ostream>
#include <string>

#include "cli/Arguments.h"
#include "cli/CliRemedies.h"
#include "gl/HeadlessGl.h"
#include "gl/HeadlessScene.h"

namespace vexlan::cli {

// Message boxes become lines on standard error.
class CStderrMessages : public IMessageBox {
public:
    void ShowMessage(const std::string& text) override;
};

// What a command does with the map: reads it only, or draws it (which needs a GL context).
enum class CommandNeeds { Data, Drawing };

// The components of one command with the default settings in memory, changed by --bitmaps and
// --far. A command that draws gets a headless GL context made current first, and its textures
// are uploaded into it; one that only reads the map runs without GL, with the same output.
class CCommandSession {
public:
    // `report` receives the open's diagnostic lines; null discards them.
    CCommandSession(const CArguments& args, std::ostream* report,
                    CommandNeeds needs = CommandNeeds::Data);

    // Runs the open sequence; a map that cannot be opened is a failure.
    void OpenMap(const std::string& path);
    // Does a command on the open map, as the window would; a refused one (or one that could not
    // be made) is a failure that says why, and nothing is saved.
    void Apply(std::unique_ptr<CEdit> edit);
    template <typename T> void Apply(EditResult<T> made) {
        Succeed(Session().Document().Apply(std::move(made)));
    }
    // A command made, or a failure that says why it could not be.
    template <typename T> std::unique_ptr<T> Made(EditResult<T> made) {
        Succeed(made.HowItEnded());
        return std::move(made.Value());
    }
    // Saves the map (the first positional argument), backed up first by the window's default rule
    // (NAME.map.bak, made only while there is none) unless --no-backup was given; a failed or
    // refused save (its reason told as a message) is a failure.
    void SaveMap(const CArguments& args);
    CSession& Session() { return *session_; }
    const CLoadedMap& Map() const { return session_->Map(); }
    const CRecordingLog& Log() const { return shell_->log; }
    // Only for commands that draw.
    CSceneFrame& Frame() { return scene_->frame; }
    CHeadlessGl& Gl() { return gl_; }
    CNoInput& Input() { return shell_->input; }

private:
    HeadlessOptions Options(std::ostream* report);
    // A failure, said in one line, unless it succeeded.
    static void Succeed(const Outcome& outcome);

    CStderrMessages messages_;
    // What a failure's line adds: the command line's way out, or the window's words.
    CCliRemedies remedies_;
    CHeadlessGl gl_;
    std::unique_ptr<CHeadlessScene> scene_;         // commands that draw
    std::unique_ptr<CHeadlessShell> dataOnlyShell_; // commands that only read
    CHeadlessShell* shell_ = nullptr;
    CSession* session_ = nullptr;
    BackupRule backups_ = BackupRule::Once;
};

} // namespace vexlan::cli
