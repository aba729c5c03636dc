// Vexlan: the desktop viewer and editor of Halo map cache files.
#include <QApplication>
#include <QSurfaceFormat>
#include <iostream>

#include "app/CommandLine.h"
#include "app/DesktopScheme.h"
#include "app/VexlanApp.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    if (const std::optional<int> status = vexlan::AnswerInformationRequest(argc, argv, std::cout))
        return *status;

    // The renderer speaks OpenGL 1.1: a compatibility context, double-buffered, 16-bit depth.
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    QSurfaceFormat::setDefaultFormat(format);
    // The Tags pane's model preview draws with the textures the 3D view uploaded.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);

    QApplication application(argc, argv);
    application.setApplicationName("Vexlan");
    // Lets the desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(VEXLAN_APP_ID);
    vexlan::CDesktopScheme scheme(application);

    // A map named on the command line is relative to where the program was started.
    const QStringList arguments = application.arguments();
    const std::string mapPath = vexlan::MapArgument(
        arguments.size() > 1 ? arguments.at(1).toStdString() : "", vexlan::GetCurrentDirectory());

    std::string startDirectory;
    const vexlan::FileLocations files =
        vexlan::DecideFileLocations(vexlan::ExecutablePath(), VEXLAN_INSTALL_MARKER,
                                    vexlan::ReadXdgVariables(), startDirectory);

    vexlan::CQtPrompts prompts;
    vexlan::CVexlanApp app(files, prompts);
    prompts.SetParent(&app.Frame());
    app.Start(mapPath);
    return application.exec();
}
