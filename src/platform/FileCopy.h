#pragma once

#include <string>

#include "platform/SeekableFile.h"

namespace vexlan {

// Copies everything `source` holds into `target`, written beside it and moved over it only
// when complete and flushed: a copy that fails half-way leaves an older `target` whole.
bool CopyFileTo(const CSeekableFile& source, const std::string& target);

} // namespace vexlan
