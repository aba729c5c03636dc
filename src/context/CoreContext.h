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

namespace vexlan {

// What the components report to and are driven by; each program supplies its own.
struct Surroundings {
    std::string startDirectory;
    ILogSink& log;
    IMessageBox& messages;
    IViewHooks& views;
    std::ostream& report;
    const ICounter& counter;
};

// The long-lived components of one program run, built in their fixed order and destroyed in
// reverse. Each holds the others it calls by reference; nothing is global, so every test and
// tool can build a fresh set.
class CCoreContext {
public:
    explicit CCoreContext(const Surroundings& surroundings);

    CMapFile mapFile;
    CObjectLayer objectLayer;
    CScenario scenario;
    CSettings settings;
    CBspManager bspManager;
    CModelManager modelManager;
    CTagRelations tagRelations;
};

} // namespace vexlan
