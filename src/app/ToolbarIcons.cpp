/*
 * Makes the toolbar icons. Each icon is the desktop theme's icon of that name, with a 32×32
 * picture drawn onto a transparent pixmap as the fallback.
 */
#include "app/ToolbarIcons.h"

#include <QPainter>
#include <QPixmap>

namespace vexlan {

namespace {

constexpr int kSize = 32;

// A sheet of paper at `x`, `y` with a few lines of text on it.
void DrawPage(QPainter& painter, int x, int y, int width, int height) {
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(x, y, width, height);
    painter.setPen(QPen(QColor(90, 110, 150), 2));
    // Rules run every 5 px from 6 px below the top, and stop 3 px above the bottom. With y = 2 and
    // height 21, lines fall at 8, 13 and 18.
    for (int line = y + 6; line < y + height - 3; line += 5)
        painter.drawLine(x + 4, line, x + width - 4, line);
}

// Captureless lambdas convert to this function pointer. The painter is ended before the pixmap
// becomes an icon.
QIcon Drawn(void (*draw)(QPainter&)) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon CopyIcon() {
    // The fallback is drawn even when the theme has the icon, since it is an argument.
    return QIcon::fromTheme("edit-copy", Drawn([](QPainter& painter) {
                                DrawPage(painter, 3, 2, 17, 21);
                                // The second page is offset by 9 and 7 and drawn over the first.
                                DrawPage(painter, 12, 9, 17, 21);
                            }));
}

QIcon LogIcon() {
    return QIcon::fromTheme("utilities-log-viewer", Drawn([](QPainter& painter) {
                                DrawPage(painter, 2, 6, 28, 22);
                                painter.setPen(QPen(QColor(200, 40, 40), 2));
                                // The red rule is drawn over the page's bottom text line.
                                painter.drawLine(6, 22, 20, 22); // a red line, as failures are
                            }));
}

} // namespace vexlan
