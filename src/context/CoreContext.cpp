#include "context/CoreContext.h"

namespace vexlan {

CCoreContext::CCoreContext(const Surroundings& s)
    : mapFile(s.startDirectory, MapFileLinks{s.log, s.messages, s.views, s.report, tagRelations,
                                             bspManager, scenario, modelManager, objectLayer}),
      objectLayer(s.counter, scenario, bspManager),
      scenario(mapFile.Reader(), tagRelations, bspManager),
      settings(s.startDirectory, s.messages),
      bspManager(mapFile.Reader(), s.log, tagRelations),
      modelManager(mapFile.Reader(), tagRelations),
      tagRelations(mapFile.Reader(), s.report) {}

} // namespace vexlan
