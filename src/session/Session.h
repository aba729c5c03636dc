#pragma once

#include <string>

#include "bsp/BspManager.h"
#include "common/Status.h"
#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/ModelManager.h"
#include "objects/ObjectLayer.h"
#include "objects/PlacementHistory.h"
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
    // in the log) when it cannot be opened. The new file is checked first: one that is no map
    // leaves the open map and its unsaved edits as they were.
    bool Open(const std::string& path);
    // Returns every component to its state before the map was opened and lets go of the file.
    void Close();
    // Writes the placements back; true only when every byte reached the file. The first save
    // after an open copies the map to NAME.map.bak first, when backups are on.
    bool SaveChanges();
    void SetBackupBeforeFirstSave(bool backup) { backupFirst_ = backup; }
    // Expands a compressed map into "cache.tmp" in the working folder and opens that.
    bool OpenCompressed(const std::string& path);
    // Opens the open map's file again, as it is on disk now, keeping the camera, the BSP shown
    // and the render mode.
    bool Reload();

    // Undo and redo of placement edits; false when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    // Whether the placements differ from what the file holds.
    bool IsModified() const { return history.IsModified() || objectLayer.MoveInProgress(); }
    bool IsMapOpen() const { return mapFile.IsLoaded(); }
    // What another program did to the open map, or to the bitmaps.map its textures came from,
    // since they were read (our own saves do not count).
    DiskChange CheckOnDisk() const;
    // The file whose change CheckOnDisk reported, for telling the user.
    std::string ChangedFile() const;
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
    CPlacementHistory history;
    CObjectLayer objectLayer;
    CFrustum frustum;
    CSceneState scene;
    CPerspective perspective; // the 3D view's camera and input, without its window

private:
    bool OpenFrom(const std::string& path, const std::string& compressedSource);
    void ResetComponents();
    bool MakeBackup();
    void ReportSkippedBlocks();
    void ListBitmaps();
    void ReportScenerySizes();
    void CompileTagRelations();
    void LoadScenarios();
    void LoadTextures();

    ShellServices shell_;
    std::string compressedSource_; // the compressed map the open one was expanded from
    FileIdentity bitmapsKnown_;
    bool backupFirst_ = false;
    bool backupMade_ = false;
};

} // namespace vexlan
