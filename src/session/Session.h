#pragma once

#include <string>

#include "bsp/BspManager.h"
#include "common/Status.h"
#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/ModelManager.h"
#include "objects/ObjectLayer.h"
#include "objects/Scenario.h"
#include "session/ShellServices.h"
#include "settings/Settings.h"
#include "textures/TextureManager.h"
#include "view/Frustum.h"
#include "view/Perspective.h"
#include "view/SceneState.h"

namespace vexlan {

// The long-lived components of one program run, built in this order and destroyed in reverse,
// each holding the others it calls by reference; and the operations that run across them: the
// open sequence, close, save and the conversions. Nothing is global, so every test and tool can
// build a fresh session. Drawing lives above it (the gl layer), windows above that.
class CSession {
public:
    explicit CSession(const ShellServices& shell);
    CSession(const CSession&) = delete;
    CSession& operator=(const CSession&) = delete;

    // Opens a decompressed map and hands its contents to every component; false (and the reason
    // in the log) when it cannot be opened.
    bool Open(const std::string& path);
    // Returns every component to its state before the map was opened; the file stays open.
    void Close();
    // Writes the placements back; true only when every byte reached the file.
    bool SaveChanges();
    // Expands a compressed map into "cache.tmp" in the working folder and opens that.
    bool OpenCompressed(const std::string& path);
    // The same into `target`; the command-line tool names its own output.
    bool DecompressTo(const std::string& path, const std::string& target);
    // Writes the open map compressed to `path`; the map stays open.
    bool Compress(const std::string& path);
    // Writes the current BSP as OBJ; false when nothing was written.
    bool ExportObj(const std::string& path);

    // Tells the user what an operation's status says; returns whether it succeeded.
    bool Report(const Status& status) { return ReportStatus(status, shell_.log, shell_.messages); }
    const ShellServices& Shell() const { return shell_; }

    CMapFile mapFile;
    CTagRelations tagRelations;
    CSettings settings;
    CBspManager bspManager;
    CModelManager modelManager;
    CScenario scenario;
    CTextureManager textureManager;
    CObjectLayer objectLayer;
    CFrustum frustum;
    CSceneState scene;
    CPerspective perspective; // the 3D view's camera and input, without its window

private:
    void ListBitmaps();
    void ReportScenerySizes();
    void CompileTagRelations();
    void LoadScenarios();
    void LoadTextures();

    ShellServices shell_;
};

} // namespace vexlan
