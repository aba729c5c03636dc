#pragma once

#include "map/MapReader.h"
#include "platform/SeekableFile.h"

namespace vexlan {

// The open map's file and the one bounds-checked reader over it. The map file component opens
// and closes the file; every other component reads (and the scenario writes) through the reader.
struct CMapSource {
    explicit CMapSource(ILogSink& log) : reader(file, log) {}
    CSeekableFile file;
    CMapReader reader;
};

} // namespace vexlan
