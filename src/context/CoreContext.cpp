/*
 * Builds one program run's components from the surroundings the program supplies, giving each
 * component references to the others it calls and to the program's sinks, prompts and views. The
 * cache and settings folders fall back to the start directory when no folder is set.
 */
#include "context/CoreContext.h"

namespace vexlan {

namespace {
// Returns the start directory when `folder` is empty, so an unset location means the directory the
// program started in.
const std::string& Or(const std::string& folder, const std::string& startDirectory) {
    return folder.empty() ? startDirectory : folder;
}
} // namespace

// Members are initialised in their declaration order in CCoreContext (mapSource, textureManager,
// mapFile, ...), not in the order written here. A reference to a later member, such as `settings`
// handed to textureManager, names an object that is not yet built while the receiving constructor
// runs.
CCoreContext::CCoreContext(const Surroundings& s)
    : mapSource(s.log),
      textureManager(mapSource.reader, s.log, s.messages, s.errors, settings, tagRelations, s.textures),
      mapFile(Or(s.files.cacheDirectory, s.startDirectory), mapSource,
              MapFileLinks{s.log, s.messages, s.wait, s.views, s.report, tagRelations, bspManager, scenario,
                           modelManager, objectLayer, textureManager, perspective}),
      bspRenderer(bspManager, objectLayer, frustum, textureManager, modelManager, s.counter),
      objectLayer(s.counter, ObjectLayerLinks{scenario, bspManager, settings, frustum, perspective, textureManager,
                                              bspRenderer, s.selectionInfo}),
      scenario(mapSource.reader, tagRelations, bspManager),
      settings(Or(s.files.settingsDirectory, s.startDirectory), s.messages),
      bspManager(mapSource.reader, s.log, s.messages, tagRelations),
      modelManager(mapSource.reader, tagRelations),
      tagRelations(mapSource.reader, s.report),
      perspective(s.counter, s.keys, s.window, objectLayer, bspManager, frustum, bspRenderer) {}

} // namespace vexlan
