#pragma once

#include <string>

#include "bsp/BspManager.h"
#include "format/MapFile.h"
#include "format/TagRelations.h"
#include "objects/ModelManager.h"
#include "objects/Scenario.h"
#include "platform/FileSystem.h"
#include "textures/BitmapUsage.h"
#include "textures/LevelLighting.h"
#include "textures/ShaderLayers.h"
#include "textures/TextureManager.h"

namespace vexlan {

// Everything read from one map file: the file with its header and tag index, the tag relations,
// the models, the structure BSPs, the scenario's placements, the shaders the level draws with,
// the textures and which bitmaps the level uses, how each BSP material is lit, and the sky. Built
// by LoadMap, owned by the document. Readers (drawing, export, the panes, the command-line tool)
// see it const; the document alone changes it, through its commands. A map that was never opened,
// or was closed, is empty: nothing open, no tags, no BSPs.
class CLoadedMap {
public:
    explicit CLoadedMap(ITextureUploader& uploader);
    CLoadedMap(const CLoadedMap&) = delete;
    CLoadedMap& operator=(const CLoadedMap&) = delete;

    bool IsOpen() const { return file_.IsLoaded(); }
    MapLayout Layout() const { return file_.Layout(); }
    const CMapFile& File() const { return file_; }
    const CTagRelations& Tags() const { return tags_; }
    const CModelManager& Models() const { return models_; }
    const CBspManager& Bsps() const { return bsps_; }
    const CScenario& Scenario() const { return scenario_; }
    const CTextureManager& Textures() const { return textures_; }
    const CBitmapUsage& BitmapsUsed() const { return bitmapsUsed_; }
    const CShaderLibrary& Shaders() const { return shaders_; }
    const CLevelLighting& Lighting() const { return lighting_; }
    // The model of the scenario's first sky, or null when it has none.
    const CModel* Sky() const { return sky_; }
    // The bitmaps.map the textures came from, as it was when they were read.
    const FileIdentity& BitmapsRead() const { return bitmapsRead_; }

    // For the load pipeline and the document that owns the map.
    CMapFile& File() { return file_; }
    CTagRelations& Tags() { return tags_; }
    CModelManager& Models() { return models_; }
    CBspManager& Bsps() { return bsps_; }
    CScenario& Scenario() { return scenario_; }
    CTextureManager& Textures() { return textures_; }
    void SetBitmapsUsed(CBitmapUsage usage) { bitmapsUsed_ = std::move(usage); }
    CShaderLibrary& Shaders() { return shaders_; }
    CLevelLighting& Lighting() { return lighting_; }
    void SetSky(const CModel* sky) { sky_ = sky; }
    void SetBitmapsRead(FileIdentity bitmaps) { bitmapsRead_ = bitmaps; }
    // Where the components' lines go from now on (none: nowhere).
    void SetLog(ILogSink* log) { log_.SetTarget(log); }

private:
    CLogRelay log_; // first: every component below keeps it
    CMapFile file_;
    CTagRelations tags_;
    CModelManager models_;
    CBspManager bsps_;
    CScenario scenario_;
    CTextureManager textures_;
    CBitmapUsage bitmapsUsed_;
    CShaderLibrary shaders_;
    CLevelLighting lighting_;
    const CModel* sky_ = nullptr; // one of models_
    FileIdentity bitmapsRead_;
};

} // namespace vexlan
