#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/Outcome.h"
#include "session/Document.h"
#include "session/ShellServices.h"
#include "settings/Settings.h"
#include "view/CameraControl.h"
#include "view/SceneState.h"

namespace vexlan {

// One run of the program without its window: the settings, the document (the open map, its
// file, edits and selection), the camera and what the 3D view shows. The desktop program, the
// command-line tool and each test make their own; nothing is global. Its commands are the
// shell's: each does its work on the document and tells the shell what came of it. Panes and
// drawers are not handed the session: they read the document const and change it through
// IDocumentCommands.
class CSession : private IDocumentObserver {
public:
    explicit CSession(const ShellServices& shell);
    ~CSession() override;
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    CDocument& Document() { return document_; }
    const CDocument& Document() const { return document_; }
    const CLoadedMap& Map() const { return document_.Map(); }
    CSettings& Settings() { return settings_; }
    const CSettings& Settings() const { return settings_; }
    CSceneState& Scene() { return scene_; }
    const CSceneState& Scene() const { return scene_; }
    CCameraControl& Camera() { return camera_; }
    const CCameraControl& Camera() const { return camera_; }
    const ShellServices& Shell() const { return shell_; }
    // How the shell tells what came of an operation.
    const CTeller& Teller() const { return teller_; }
    // What the shell's panes are handed of the document.
    DocumentFace Face() { return {document_, document_, teller_}; }

    // Opens a decompressed map; false (and the reason told) when it cannot be opened. A file that
    // is no map leaves the open map and its unsaved edits as they were.
    bool Open(const std::string& path);
    // Opens a compressed map as the document: expanded into a working copy in the cache folder,
    // which it is edited in; saves compress it back into the compressed map.
    bool OpenCompressed(const std::string& path);
    // Expands a compressed map into `target` and opens that, as a map of its own: the
    // command-line tool names its own output.
    bool DecompressTo(const std::string& path, const std::string& target);
    // Only the expansion of a compressed map into `target`, told; nothing is opened.
    bool ExpandTo(const std::string& path, const std::string& target);
    // Opens the open map's file again, as it is on disk now, keeping the camera, the BSP shown
    // and the render mode; a compressed map is expanded anew.
    bool Reload();
    void Close();
    // Saves the edits into the document's file (see CDocumentFile::Save).
    bool Save();
    // Writes the map as it is now, edits included, to `target`; the document is that file from
    // then on.
    bool SaveAs(const SaveTarget& target);
    // The same, but the document stays as it was.
    bool SaveCopy(const SaveTarget& target);
    // Does a command on the document; a refused one (or one that could not be made) is told.
    bool Apply(std::unique_ptr<CEdit> edit, uint64_t gesture = 0);
    template <typename T> bool Apply(EditResult<T> made) {
        return teller_.Tell(document_.Apply(std::move(made)));
    }
    // Writes the open map as it is now, unsaved edits included, compressed to `path`; the map
    // stays open, its edits unsaved (unless `path` is the compressed map that is the document's
    // file: then it is a save).
    bool Compress(const std::string& path);
    // Writes the BSP shown as OBJ; false when nothing was written.
    bool ExportObj(const std::string& path);
    // The camera where it goes for a newly shown level: looking at the shown BSP's centre.
    void ResetCamera();
    // Threads that decode bitmaps while a map opens (none: one per core).
    void SetDecodeWorkers(std::optional<unsigned> workers) { decodeWorkers_ = workers; }
    // How the first save of a map's session backs it up.
    void SetBackupRule(BackupRule rule) { files_.backups = rule; }

private:
    void DocumentChanged(const DocumentChange& change) override;
    LoadRequest Request(const std::string& compressedSource = {}) const;
    bool Tell(const OpenReport& report) const;

    ShellServices shell_;
    CTeller teller_;
    FileSetup files_;
    CSettings settings_;
    CDocument document_;
    CSceneState scene_;
    CCameraControl camera_;
    std::optional<unsigned> decodeWorkers_;
};

} // namespace vexlan
