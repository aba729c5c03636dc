#pragma once

#include <ostream>
#include <string>

#include "bsp/BspManager.h"
#include "common/LogSink.h"
#include "common/PerfTimer.h"
#include "common/UserPrompts.h"
#include "common/ViewHooks.h"
#include "map/MapFile.h"
#include "map/TagRelations.h"
#include "objects/ModelManager.h"
#include "objects/ObjectLayer.h"
#include "objects/Scenario.h"
#include "platform/UserFolders.h"
#include "settings/Settings.h"
#include "textures/TextureManager.h"
#include "bsp/BspRenderer.h"
#include "objects/SelectionInfoView.h"
#include "view/Frustum.h"
#include "view/Input.h"
#include "view/SceneView.h"

namespace vexlan {

// What the components report to and are driven by; each program supplies its own.
struct Surroundings {
    std::string startDirectory;
    ILogSink& log;
    IMessageBox& messages;
    IWaitCursor& wait;
    IViewHooks& views;
    std::ostream& report; // diagnostic lines of an open (the desktop program's standard output)
    std::ostream& errors; // the decoder's line (standard error)
    const ICounter& counter;
    ITextureUploader& textures;
    IKeyState& keys;
    IViewWindow& window;
    ISelectionInfoView& selectionInfo;
    // Where vexlan.dat and cache.tmp live when not in the start directory (the installed
    // program keeps them in the user's XDG folders).
    FileLocations files = {};
};

// The long-lived components of one program run (drawing members need vexlan_gl), built in their fixed order and destroyed in
// reverse. Each holds the others it calls by reference; nothing is global, so every test and
// tool can build a fresh set.
class CCoreContext {
public:
    explicit CCoreContext(const Surroundings& surroundings);

    CMapSource mapSource;
    CTextureManager textureManager;
    CMapFile mapFile;
    CBspRenderer bspRenderer;
    CObjectLayer objectLayer;
    CScenario scenario;
    CSettings settings;
    CBspManager bspManager;
    CModelManager modelManager;
    CFrustum frustum;
    CTagRelations tagRelations;
    CPerspective perspective; // the 3D view's camera and frame, without its window
};

} // namespace vexlan
