/*
 * Builds the program's icon from bundled PNG resources in seven square sizes, from 16 to 256
 * pixels.
 */
#include "app/ProgramIcon.h"

namespace vexlan {

QIcon ProgramIcon() {
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/vexlan-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace vexlan
