#pragma once

#include <string>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "session/ImportPlan.h"
#include "session/LoadedMap.h"

namespace vexlan {

// What an OBJ file, exported from BSP `bsp` and edited elsewhere, would change in the open map:
// the vertices of each group that matches a submesh by name and vertex count (see
// MatchObjGroups); other groups are named as skipped. Fails when the map has no such BSP or the
// file cannot be read; the reader's lines go to `log`.
Result<ImportPlan> PlanObjImport(const CLoadedMap& map, int bsp, const std::string& path,
                                 ILogSink& log);

} // namespace vexlan
