#include "session/Session.h"

#include "bsp/ObjExport.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"

namespace vexlan {

CSession::CSession(const ShellServices& shell)
    : shell_(shell), settings_(shell.files.settingsDirectory), document_(shell.textures),
      scene_(shell.counter), camera_(shell.counter, shell.keys, shell.window) {
    document_.SetLog(&shell_.log);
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

bool CSession::OpenCompressed(const std::string& path) {
    // The installed program's working folder is made when it is first needed.
    CreateDirectories(shell_.files.cacheDirectory);
    return DecompressTo(path, JoinPath(shell_.files.cacheDirectory, "cache.tmp"));
}

bool CSession::DecompressTo(const std::string& path, const std::string& target) {
    if (!Tell(DecompressMap(path, target, Map().File(), shell_.log, shell_.wait)))
        return false;
    return Tell(document_.Open(Request(target, path)));
}

bool CSession::Reload() {
    return Tell(document_.Reload(Request({})));
}

void CSession::Close() {
    document_.Close();
}

bool CSession::Save() {
    return Tell(document_.Save());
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
    return Tell(CompressMap(Map().File(), path, shell_.log, shell_.wait));
}

bool CSession::ExportObj(const std::string& path) {
    return Tell(vexlan::ExportObj(Map().Bsps(), document_.ShownBsp(), Map().Layout(), path));
}

void CSession::ResetCamera() {
    camera_.LookAt(Map().Bsps().GetCentroid(document_.ShownBsp()));
}

void CSession::DocumentChanged(const DocumentChange& change) {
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
