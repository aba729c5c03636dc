#pragma once

#include <QIcon>

namespace vexlan {

// The program's icon, rendered from its SVG at build time in every size the window system
// asks for, so it stays sharp at any scale factor.
QIcon ProgramIcon();

} // namespace vexlan
