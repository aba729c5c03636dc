#pragma once

#include <functional>
#include <string>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "common/UserPrompts.h"
#include "format/MapConversion.h"
#include "format/MapFile.h"

namespace vexlan {

// Writes the edits a document holds into a map file (one open on a copy of its own file); the
// outcome says why a write failed.
using EditWriter = std::function<Outcome(CMapFile&)>;

// Why nothing was written to `target`, when a write or a read of a copy failed.
Outcome CopyNotWritten(const std::string& target);

// Writes `source` (the open map's file, read through its own descriptor: a file replaced or
// removed on disk since it was opened still gives what was opened) to `target` with the edits
// written into the copy, through a temporary moved over `target` only when complete.
Outcome WriteEditedCopy(const CMapFile& source, const std::string& target,
                        const EditWriter& writeEdits);

// Writes the map `source` compressed to `target`, through a temporary moved over `target` only
// when complete: a compression that fails leaves `target` as it was. The log names the source
// `shownSource` (the file the user knows a scratch copy by; empty: its own name) and the target
// by its own name, never the temporary's. Compressing onto the map's own file is refused, as the
// conversion refuses it.
Outcome CompressInto(const CMapFile& source, const std::string& target, CompressedForm form,
                     ILogSink& log, IWaitCursor& wait, const std::string& shownSource = {});

} // namespace vexlan
