#pragma once

#include <cstdint>
#include <string>

namespace vexlan {

// The name people know a tag class by ("bitmap" for bitm, "gbxmodel" for mod2); empty for a class
// this program has no name for.
std::string TagClassName(uint32_t code);
// The class as a browser lists it: its code and, when known, its name ("bitm bitmap"). A code that
// is not four printable characters reads "none".
std::string TagClassTitle(uint32_t code);

} // namespace vexlan
