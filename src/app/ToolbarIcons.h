#pragma once

#include <QIcon>

namespace vexlan {

// The toolbar's pictures: the desktop theme's where it has one, drawn here where it has none
// (a bare X server has no icon theme), so that no button is ever blank.
QIcon CopyIcon();
QIcon LogIcon();

} // namespace vexlan
