#pragma once

#include "cli/Json.h"
#include "objects/Scenario.h"

namespace vexlan::cli {

// One placement as `objects` lists it: x, y, z, yaw, pitch, roll, model, type (the palette index,
// -1 for none) and the class's properties.
void WritePlacement(CJson& json, const CScenario& scenario, ObjectClass objectClass, int index);

} // namespace vexlan::cli
