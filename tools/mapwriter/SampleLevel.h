#pragma once

#include "mapwriter/Content.h"

namespace vexlan::mapwriter {

// A small but complete level: two BSPs, shaders, objects of every class with models.
void BuildSampleLevel(CMapWriter& map);

} // namespace vexlan::mapwriter
