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
#include "settings/Settings.h"
#include "textures/TextureManager.h"

namespace vexlan {

// What the components report to and are driven by; each program supplies its own.
struct Surroundings {
    std::string startDirectory;
    ILogSink& log;
    IMessageBox& messages;
    IViewHooks& views;
    std::ostream& report; // diagnostic lines of an open (the desktop program's standard output)
    std::ostream& errors; // the decoder's line (standard error)
    const ICounter& counter;
    ITextureUploader& textures;
};

// The long-lived components of one program run, built in their fixed order and destroyed in
// reverse. Each holds the others it calls by reference; nothing is global, so every test and
// tool can build a fresh set.
class CCoreContext {
public:
    explicit CCoreContext(const Surroundings& surroundings);

    CMapSource mapSource;
    CTextureManager textureManager;
    CMapFile mapFile;
    CObjectLayer objectLayer;
    CScenario scenario;
    CSettings settings;
    CBspManager bspManager;
    CModelManager modelManager;
    CTagRelations tagRelations;
};

} // namespace vexlan
