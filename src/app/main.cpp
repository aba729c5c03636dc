// Vexlan: the desktop viewer and editor of Halo map cache files.
#include <QApplication>
#include <QSurfaceFormat>

#include "app/VexlanApp.h"
#include "platform/FileSystem.h"

int main(int argc, char** argv) {
    // The renderer speaks OpenGL 1.1: a compatibility context, double-buffered, 16-bit depth.
    QSurfaceFormat format;
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(16);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    QSurfaceFormat::setDefaultFormat(format);

    QApplication application(argc, argv);
    application.setApplicationName("Vexlan");

    // A map named on the command line is relative to where the program was started.
    const std::string launchDirectory = vexlan::GetCurrentDirectory();
    const QStringList arguments = application.arguments();
    std::string mapPath = arguments.size() > 1 ? arguments.at(1).toStdString() : "";
    if (!mapPath.empty() && mapPath.front() != '/')
        mapPath = vexlan::JoinPath(launchDirectory, mapPath);

    // The one place where the start directory is decided: "output" below it when it exists.
    vexlan::ChangeToSubdirectory("output");
    const std::string startDirectory = vexlan::GetCurrentDirectory();

    vexlan::CQtPrompts prompts;
    vexlan::CVexlanApp app(startDirectory, prompts);
    prompts.SetParent(&app.Frame());
    app.Start(mapPath);
    return application.exec();
}
