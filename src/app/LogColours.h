#pragma once

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace vexlan {

// The WCAG contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& first, const QColor& second);

// How a log colour (0x00BBGGRR, as the components report it) is shown on `palette`'s text
// background. Black is the palette's own text colour; any other colour keeps its hue and is
// moved toward the text colour only as far as a contrast of 4.5 to 1 needs, so that the blue,
// red and grey lines read as well on a dark desktop as on a light one.
QColor DisplayColour(uint32_t colour, const QPalette& palette);

} // namespace vexlan
