#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "common/UserPrompts.h"
#include "format/MapFile.h"

namespace vexlan {

// Writes the edits a document holds into a map file (one open on a copy of its own file, or the
// file itself); false when a write failed.
using EditWriter = std::function<bool(CMapFile&)>;

// Writes `source` (the open map's file, read through its own descriptor: a file replaced or
// removed on disk since it was opened still gives what was opened) to `target` with the edits
// written into the copy, through a temporary moved over `target` only when complete.
Outcome WriteEditedCopy(const CMapFile& source, const std::string& target,
                        const EditWriter& writeEdits);

// Writes the map `source` compressed to `target`, through a temporary moved over `target` only
// when complete: a compression that fails leaves `target` as it was. `shownNames` are the names
// the log shows instead of the files it works with (a scratch copy, the temporary). Compressing
// onto the map's own file is refused, as the conversion refuses it.
Outcome CompressInto(const CMapFile& source, const std::string& target, ILogSink& log,
                     IWaitCursor& wait,
                     std::vector<std::pair<std::string, std::string>> shownNames = {});

} // namespace vexlan
