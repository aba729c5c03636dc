#include "app/SurfaceFormat.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace vexlan {

void UseRendererSurfaceFormat() {
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setVersion(3, 3);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    QSurfaceFormat::setDefaultFormat(format);
    // The Tags pane's model preview draws with the textures the 3D view uploaded.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace vexlan
