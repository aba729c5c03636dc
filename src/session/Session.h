#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/Outcome.h"
#include "session/Document.h"
#include "session/ShellServices.h"
#include "session/WorkingFile.h"
#include "settings/Settings.h"
#include "view/CameraControl.h"
#include "view/Frustum.h"
#include "view/SceneState.h"

namespace vexlan {

// One run of the program without its window: the settings, the document (the open map, its
// edits and selection), the camera, the frustum and what the 3D view shows. The desktop program,
// the command-line tool and each test make their own; nothing is global. Its commands are the
// shell's: each does its work on the document and tells the shell what came of it.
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
    CFrustum& Frustum() { return frustum_; }
    const CFrustum& Frustum() const { return frustum_; }
    const ShellServices& Shell() const { return shell_; }

    // Opens a decompressed map; false (and the reason told) when it cannot be opened. A file that
    // is no map leaves the open map and its unsaved edits as they were.
    bool Open(const std::string& path);
    // Opens a compressed map as the document: expanded into a working copy in the cache folder
    // (cache.tmp, or another name while that one is in use), which it is edited in; saves
    // compress it back into the compressed map.
    bool OpenCompressed(const std::string& path);
    // Expands a compressed map into `target` and opens that, as a map of its own: the
    // command-line tool names its own output.
    bool DecompressTo(const std::string& path, const std::string& target);
    // Opens the open map's file again, as it is on disk now, keeping the camera, the BSP shown
    // and the render mode; a compressed map is expanded anew.
    bool Reload();
    void Close();
    // Saves the edits into the document's file (see CDocument::Save).
    bool Save();
    // Writes the map as it is now, edits included, to `path`, decompressed or compressed; the
    // document is that file from then on.
    bool SaveAs(const std::string& path, bool compressed);
    // The same, but the document stays as it was.
    bool SaveCopy(const std::string& path, bool compressed);
    // Does a command on the document; a refused one is told.
    bool Apply(std::unique_ptr<CEdit> edit, uint64_t gesture = 0);
    bool Undo();
    bool Redo();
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

    // Tells the user what an outcome says; returns whether it succeeded.
    bool Tell(const Outcome& outcome) const;
    bool Tell(const OpenReport& report) const;

private:
    void DocumentChanged(const DocumentChange& change) override;
    LoadRequest Request(const std::string& path, const std::string& compressedSource = {}) const;
    // A free working copy's name in the cache folder, or why there is none.
    std::unique_ptr<CWorkingFile> ClaimWorkingFile();
    Outcome WriteCopy(const std::string& path, bool compressed);

    ShellServices shell_;
    CSettings settings_;
    CDocument document_;
    CSceneState scene_;
    CCameraControl camera_;
    CFrustum frustum_;
    std::optional<unsigned> decodeWorkers_;
    std::unique_ptr<CWorkingFile> working_; // the compressed document's working copy
};

} // namespace vexlan
