#include "session/Session.h"

#include "bsp/ObjExport.h"
#include "common/Format.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"

namespace vexlan {

CSession::CSession(const ShellServices& shell)
    : shell_(shell), settings_(shell.files.settingsDirectory), document_(shell.textures),
      scene_(shell.counter), camera_(shell.counter, shell.keys, shell.window) {
    document_.SetLog(&shell_.log);
    document_.SetWaitCursor(&shell_.wait);
    document_.AddObserver(*this);
}

CSession::~CSession() {
    document_.RemoveObserver(*this);
}

LoadRequest CSession::Request(const std::string& path, const std::string& compressedSource) const {
    return {path, compressedSource, settings_.GetBitmapsPath(), decodeWorkers_, shell_.report};
}

bool CSession::Tell(const Outcome& outcome) const {
    return vexlan::Tell(outcome, shell_.log, shell_.messages);
}

bool CSession::Tell(const OpenReport& report) const {
    return vexlan::Tell(report, shell_.log, shell_.messages, shell_.errors);
}

bool CSession::Open(const std::string& path) {
    return Tell(document_.Open(Request(path)));
}

std::unique_ptr<CWorkingFile> CSession::ClaimWorkingFile() {
    std::unique_ptr<CWorkingFile> working =
        CWorkingFile::Claim(shell_.files.cacheDirectory, Map().File().Path());
    if (working == nullptr) {
        const std::string text =
            Format("Could not expand the compressed map: no working copy can be made in %s.",
                   shell_.files.cacheDirectory.c_str());
        Tell(Outcome::Failed({text + "\n", Tone::Failure, text}));
    }
    return working;
}

bool CSession::OpenCompressed(const std::string& path) {
    std::unique_ptr<CWorkingFile> working = ClaimWorkingFile();
    if (working == nullptr)
        return false;
    if (!Tell(DecompressMap(path, working->Path(), Map().File(), shell_.log, shell_.wait)))
        return false;
    LoadRequest request = Request(working->Path(), path);
    request.compressedDocument = true;
    if (!Tell(document_.Open(request)))
        return false; // the copy goes with `working`
    working_ = std::move(working);
    return true;
}

bool CSession::DecompressTo(const std::string& path, const std::string& target) {
    if (!Tell(DecompressMap(path, target, Map().File(), shell_.log, shell_.wait)))
        return false;
    return Tell(document_.Open(Request(target, path)));
}

bool CSession::Reload() {
    if (!document_.IsCompressed())
        return Tell(document_.Reload(Request({})));
    // The compressed map is what the user opened: it is expanded anew, into another copy, since
    // the one open now is in use until the reload succeeds.
    std::unique_ptr<CWorkingFile> working = ClaimWorkingFile();
    if (working == nullptr)
        return false;
    const std::string compressed = document_.FilePath();
    const Outcome expanded =
        DecompressMap(compressed, working->Path(), Map().File(), shell_.log, shell_.wait);
    if (!expanded)
        return Tell(expanded);
    shell_.log.Print(expanded.Told().log, expanded.Told().tone); // no box: only a reload
    LoadRequest request = Request(working->Path(), compressed);
    request.compressedDocument = true;
    if (!Tell(document_.Reload(request)))
        return false;
    working_ = std::move(working);
    return true;
}

void CSession::Close() {
    document_.Close();
}

bool CSession::Save() {
    return Tell(document_.Save());
}

bool CSession::SaveAs(const std::string& path, bool compressed) {
    SaveTarget target{path, compressed, {}};
    std::unique_ptr<CWorkingFile> working;
    if (compressed && document_.IsOpen()) {
        if ((working = ClaimWorkingFile()) == nullptr)
            return false;
        target.working = working->Path();
    }
    if (!Tell(document_.SaveAs(target, Request({}))))
        return false;
    if (compressed)
        working_ = std::move(working);
    return true;
}

// Writes a copy; `scratch` keeps the decompressed copy with the edits that a compressed copy is
// made from, until it is made.
Outcome CSession::WriteCopy(const std::string& path, bool compressed) {
    SaveTarget target{path, compressed, {}};
    std::unique_ptr<CWorkingFile> scratch;
    if (compressed && document_.IsModified()) {
        if ((scratch = ClaimWorkingFile()) == nullptr)
            return Outcome::Quiet();
        target.working = scratch->Path();
    }
    return document_.SaveCopy(target);
}

bool CSession::SaveCopy(const std::string& path, bool compressed) {
    Outcome copied = WriteCopy(path, compressed);
    if (!copied || copied.Told().UserMustAct()) // a failure, or a warning
        return Tell(copied);
    const std::string text =
        Format("Saved a copy of the map as %s%s.", path.c_str(), compressed ? " (compressed)" : "");
    return Tell(Outcome::Done(Confirmation(text + "\n", text)));
}

bool CSession::Apply(std::unique_ptr<CEdit> edit, uint64_t gesture) {
    return Tell(document_.Apply(std::move(edit), gesture));
}

bool CSession::Undo() {
    return document_.Undo().Succeeded();
}

bool CSession::Redo() {
    return document_.Redo().Succeeded();
}

bool CSession::Compress(const std::string& path) {
    if (document_.IsCompressed() && IsSameFile(path, document_.FilePath()))
        return Save();
    return Tell(WriteCopy(path, true));
}

bool CSession::ExportObj(const std::string& path) {
    return Tell(vexlan::ExportObj(Map().Bsps(), document_.ShownBsp(), Map().Layout(), path));
}

void CSession::ResetCamera() {
    camera_.LookAt(Map().Bsps().GetCentroid(document_.ShownBsp()));
}

void CSession::DocumentChanged(const DocumentChange& change) {
    // A working copy the document no longer edits goes (after an open, a reload, Save As or a
    // close); the one it moved to is taken over by the command that made it.
    if (change.MapReplaced() && working_ != nullptr &&
        !(document_.IsCompressed() && document_.Map().File().Path() == working_->Path()))
        working_.reset();
    switch (change.map) {
    case DocumentChange::MapEvent::Opened:
        ResetCamera();
        break;
    case DocumentChange::MapEvent::Closed:
        scene_.ClearMarker(); // it marked a place of the closed map
        break;
    case DocumentChange::MapEvent::Reloaded:
    case DocumentChange::MapEvent::None:
        break;
    }
}

} // namespace vexlan
