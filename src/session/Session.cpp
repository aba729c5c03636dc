/*
 * Wires a session's members to the shell and turns each shell command into a document call whose
 * outcome is told through the teller or the open-report path. Opens go through Request, which adds
 * the bitmaps path, decode workers and report stream. Document events come back through
 * DocumentChanged to move the camera or clear the marker.
 */
#include "session/Session.h"

#include "bsp/ObjExport.h"
#include "common/Format.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"
#include "session/GoTo.h"

namespace vexlan {

// Members are built in declaration order, and teller_, files_ and document_ read members declared
// before them, so reordering the fields would hand them unbuilt objects.
CSession::CSession(const ShellServices& shell)
    : shell_(shell),
      teller_(shell_.log, shell_.messages, shell_.remedies), files_{shell.files.cacheDirectory,
                                                                    shell_.log, shell_.wait},
      settings_(shell.files.settingsDirectory), document_(shell.textures, files_),
      camera_(shell.counter, shell.keys, shell.window) {
    // Registered here and removed in the destructor, so the document never calls back into a
    // session that is gone.
    document_.AddObserver(*this);
}

CSession::~CSession() {
    document_.RemoveObserver(*this);
}

LoadRequest CSession::Request(const std::string& compressedSource) const {
    // The compressed source is empty for plain opens; DecompressTo passes the compressed path it
    // expanded from.
    return {{}, compressedSource, settings_.GetBitmapsPath(), decodeWorkers_, shell_.report};
}

bool CSession::Tell(const OpenReport& report) const {
    return vexlan::Tell(report, teller_, shell_.errors);
}

bool CSession::Open(const std::string& path) {
    return Tell(document_.Open(path, FileKind::Plain, Request()));
}

bool CSession::OpenCompressed(const std::string& path) {
    return Tell(document_.Open(path, FileKind::CompressedZlib, Request()));
}

bool CSession::ExpandTo(const std::string& path, const std::string& target) {
    return teller_.Tell(DecompressMap(path, target, Map().File(), shell_.log, shell_.wait));
}

bool CSession::DecompressTo(const std::string& path, const std::string& target) {
    // An open is only tried on a target that the expansion wrote.
    if (!ExpandTo(path, target))
        return false;
    return Tell(document_.Open(target, FileKind::Plain, Request(path)));
}

bool CSession::Reload() {
    return Tell(document_.Reload(Request()));
}

void CSession::Close() {
    document_.Close();
}

bool CSession::Save() {
    return teller_.Tell(document_.Save());
}

bool CSession::SaveAs(const SaveTarget& target) {
    return Tell(document_.SaveAs(target, Request()));
}

bool CSession::SaveCopy(const SaveTarget& target) {
    Outcome copied = document_.SaveCopy(target);
    // Only a clean success is replaced by the confirmation below; failures and warnings are told
    // as they came.
    if (!copied || copied.Told().UserMustAct()) // a failure, or a warning
        return teller_.Tell(copied);
    const std::string text = Format("Saved a copy of the map as %s%s.", target.path.c_str(),
                                    target.kind != FileKind::Plain ? " (compressed)" : "");
    return teller_.Tell(Outcome::Confirmed(text + "\n", text, target.path));
}

bool CSession::Apply(std::unique_ptr<CEdit> edit, uint64_t gesture) {
    return teller_.Tell(document_.Apply(std::move(edit), gesture));
}

bool CSession::Compress(const std::string& path) {
    const CDocumentFile& file = document_.File();
    // Compressing onto the document's own compressed file is a save; any other path gets a copy
    // and leaves the document as it was.
    if (file.IsCompressed() && IsSameFile(path, file.Path()))
        return Save();
    return teller_.Tell(document_.SaveCopy({path, FileKind::CompressedZlib}));
}

bool CSession::ExportObj(const std::string& path) {
    return teller_.Tell(
        vexlan::ExportObj(Map().Bsps(), document_.ShownBsp(), Map().Layout(), path));
}

void CSession::ResetCamera() {
    LookAtShownBsp(document_, camera_);
}

void CSession::DocumentChanged(const DocumentChange& change) {
    switch (change.map) {
    case DocumentChange::MapEvent::Opened:
        ResetCamera();
        break;
    case DocumentChange::MapEvent::Closed:
        scene_.ClearMarker(); // it marked a place of the closed map
        break;
    // A reload keeps the camera where it was.
    case DocumentChange::MapEvent::Reloaded:
    case DocumentChange::MapEvent::None:
        break;
    }
}

} // namespace vexlan
