// One frame of the 3D view, and a click into it.
#include <QImage>
#include <array>
#include <iostream>
#include <optional>

#include "cli/CommandSession.h"
#include "cli/Commands.h"

namespace vexlan::cli {

namespace {

void ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError{"expected WxH for --size: " + text};
    width = ParseInt(text.substr(0, x), "--size");
    height = ParseInt(text.substr(x + 1), "--size");
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
        throw UsageError{"--size must be between 1x1 and 8192x8192: " + text};
}

// What the options ask of the view, parsed before anything is opened.
struct SceneOptions {
    int width = 800, height = 600;
    std::optional<int> bsp, select, mode;
    std::optional<ObjectClass> editMode;
    std::optional<std::array<float, 3>> marker, eye, at;

    explicit SceneOptions(const CArguments& args) {
        if (const auto size = args.Option("--size"))
            ParseSize(*size, width, height);
        if (args.Has("--bsp"))
            bsp = args.IntOption("--bsp", 0);
        if (const auto mode = args.Option("--edit-mode"))
            editMode = ParseObjectClass(*mode);
        if (args.Has("--select"))
            select = args.IntOption("--select", -1);
        if (args.Has("--mode"))
            mode = args.IntOption("--mode", 4);
        marker = Triple(args, "--marker");
        eye = Triple(args, "--eye");
        at = Triple(args, "--at");
        if (eye.has_value() != at.has_value())
            throw UsageError{"--eye and --at go together"};
    }

    static std::optional<std::array<float, 3>> Triple(const CArguments& args, const char* option) {
        const auto text = args.Option(option);
        if (!text)
            return std::nullopt;
        std::array<float, 3> values{};
        ParseTriple(*text, values.data(), option);
        return values;
    }
};

// Opens the map and sets the view up in the order the options take effect, then draws a frame.
void DrawFrame(CCommandSession& session, const SceneOptions& options, const std::string& map) {
    if (!session.Gl().Resize(options.width, options.height))
        throw Failure{"no framebuffer of that size"};
    session.Input().SetSize(options.width, options.height);
    session.OpenMap(map);
    CSession& core = session.Session();
    session.Frame().Setup(core.settings.GetOverallDrawDistance());
    if (options.bsp) {
        if (*options.bsp < 0 || *options.bsp >= core.bspManager.BspCount())
            throw Failure{"no BSP " + std::to_string(*options.bsp) + " in the map"};
        core.bspManager.SetCurrentBsp(*options.bsp);
    }
    if (options.editMode)
        core.objectLayer.SetMode(*options.editMode);
    if (options.select) {
        if (*options.select < 0 ||
            static_cast<size_t>(*options.select) >= core.objectLayer.SelectableCount())
            throw Failure{"no object " + std::to_string(*options.select) +
                          " to select in that mode"};
        core.objectLayer.Select(*options.select);
    }
    if (options.marker)
        core.scene.SetMarker((*options.marker)[0], (*options.marker)[1], (*options.marker)[2]);
    if (options.eye) {
        const auto& e = *options.eye;
        const auto& a = *options.at;
        core.perspective.Camera().Set({e[0], e[1], e[2]}, {a[0], a[1], a[2]}, {0, 0, 1});
    }
    if (options.mode)
        core.scene.SetRenderMode(static_cast<RenderMode>(*options.mode));
    session.Frame().Frame();
}

void Render(const CArguments& args) {
    const SceneOptions options(args);
    CCommandSession session(args, nullptr, CommandNeeds::Drawing);
    DrawFrame(session, options, args.At(0));
    const std::vector<uint8_t> pixels = session.Gl().ReadPixels();
    const QImage image(pixels.data(), options.width, options.height, options.width * 4,
                       QImage::Format_RGBA8888);
    // The view shows no alpha: the picture is saved opaque, as it looks on screen.
    if (!image.convertToFormat(QImage::Format_RGB888)
             .save(QString::fromStdString(args.At(1)), "PNG"))
        throw Failure{"cannot write " + args.At(1)};
}

void Pick(const CArguments& args) {
    const double x = args.FloatAt(1);
    const double y = args.FloatAt(2);
    const SceneOptions options(args);
    CCommandSession session(args, nullptr, CommandNeeds::Drawing);
    DrawFrame(session, options, args.At(0));
    session.SelectionInfo().changed = false;
    session.Frame().Pick(x, y);
    std::cout << session.Session().objectLayer.SelectedIndex() << "\n";
    if (session.SelectionInfo().changed)
        std::cout << session.SelectionInfo().text;
}

} // namespace

void AddSceneCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"render",
         "render MAP OUT.png [--mode M] [--bsp N] [--size WxH] [--eye X,Y,Z --at X,Y,Z] "
         "[--edit-mode C] [--select I] [--marker X,Y,Z]",
         "one frame of the 3D view, saved as PNG", 2, Render});
    commands.push_back(
        {"pick", "pick MAP X Y [--edit-mode C] [--size WxH] [--eye X,Y,Z --at X,Y,Z] [--bsp N]",
         "a left click at client point (X, Y): the selected index, then the Selection Info text", 3,
         Pick});
}

} // namespace vexlan::cli
