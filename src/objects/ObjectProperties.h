#pragma once

#include <string>

#include "objects/PlacementEdit.h"

namespace vexlan {

class CScenario;

// What the Edit page says of a placed object, one line each: its class, its index, its type's
// name, its model's name and its palette index ("none" for what it has not). Empty for no object.
std::string ObjectPropertiesText(const CScenario& scenario, PlacementRef object);

} // namespace vexlan
