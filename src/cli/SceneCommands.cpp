// One frame of the 3D view, and a click into it.
#include <array>
#include <iostream>
#include <optional>

#include "cli/CommandSession.h"
#include "cli/Commands.h"
#include "export/PngEncoder.h"
#include "session/SelectionInfo.h"

namespace vexlan::cli {

namespace {

void ParseSize(const std::string& text, int& width, int& height) {
    // The first x splits the text, so "640x480" gives width 640 and height 480. Text without an x
    // is refused.
    const size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError{"expected WxH for --size: " + text};
    width = ParseInt(text.substr(0, x), "--size");
    height = ParseInt(text.substr(x + 1), "--size");
    // Both sides are checked after parsing and must lie between 1 and 8192.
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
        // Each optional stays empty unless its option is present. An absent option leaves that
        // part of the view as opening the map set it.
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
        // --eye and --at set the camera together, so giving one without the other is refused
        // before anything is opened.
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
    // The framebuffer is resized and the input is told the size before the map opens, so the frame
    // and any pick use the requested size.
    if (!session.Gl().Resize(options.width, options.height))
        throw Failure{"no framebuffer of that size"};
    session.Input().SetSize(options.width, options.height);
    session.OpenMap(map);
    CSession& core = session.Session();
    CDocument& document = core.Document();
    session.Frame().Setup(core.Settings().GetOverallDrawDistance());
    // The order matters. The BSP is shown first and the edit mode is set before selecting, because
    // the selectable count checked below is the count in the current edit mode.
    if (options.bsp) {
        if (*options.bsp < 0 || *options.bsp >= core.Map().Bsps().GetBspCount())
            throw Failure{"no BSP " + std::to_string(*options.bsp) + " in the map"};
        document.ShowBsp(*options.bsp);
    }
    if (options.editMode)
        document.SetEditMode(*options.editMode);
    if (options.select) {
        if (*options.select < 0 || *options.select >= document.SelectableCount())
            throw Failure{"no object " + std::to_string(*options.select) +
                          " to select in that mode"};
        document.Select(*options.select);
    }
    if (options.marker)
        core.Scene().SetMarker((*options.marker)[0], (*options.marker)[1], (*options.marker)[2]);
    if (options.eye) {
        const auto& e = *options.eye;
        const auto& a = *options.at;
        // The camera looks from the eye toward the at point, with +z as up.
        core.Camera().Camera().Set({e[0], e[1], e[2]}, {a[0], a[1], a[2]}, {0, 0, 1});
    }
    // Mode numbers follow the list in the render help, from 0 Point to 5 Lit.
    if (options.mode)
        core.Scene().SetRenderMode(static_cast<RenderMode>(*options.mode));
    session.Frame().Frame();
}

void Render(const CArguments& args) {
    const SceneOptions options(args);
    CCommandSession session(args, nullptr, CommandNeeds::Drawing);
    DrawFrame(session, options, args.At(0));
    const std::vector<uint8_t> rgba = session.Gl().ReadPixels();
    // The view shows no alpha: the picture is saved opaque, as it looks on screen.
    TextureImage picture{options.width, options.height, 3, {}, AlphaMode::Opaque};
    picture.pixels.reserve(rgba.size() / 4 * 3);
    // Every fourth byte, the alpha, is dropped. An 800x600 frame gives 1,920,000 RGBA bytes and
    // 1,440,000 RGB bytes.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        picture.pixels.insert(picture.pixels.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    if (!WritePngFile(args.At(1), picture))
        throw Failure{"cannot write " + args.At(1)};
}

void Pick(const CArguments& args) {
    // X and Y are the client point of the click. They are read before anything is opened.
    const double x = args.FloatAt(1);
    const double y = args.FloatAt(2);
    const SceneOptions options(args);
    CCommandSession session(args, nullptr, CommandNeeds::Drawing);
    DrawFrame(session, options, args.At(0));
    CDocument& document = session.Session().Document();
    // The frame is drawn first, so Pick tests what that frame shows. The hit becomes the
    // selection, and its index is printed even when no Selection Info text follows.
    document.Select(session.Frame().Pick(x, y));
    std::cout << document.SelectedIndex() << "\n";
    if (const auto text = SelectionInfoText(document))
        std::cout << *text;
}

} // namespace

void AddSceneCommands(std::vector<Command>& commands) {
    commands.push_back(
        {"render",
         "render MAP OUT.png [--mode M] [--bsp N] [--size WxH] [--eye X,Y,Z --at X,Y,Z] "
         "[--edit-mode C] [--select I] [--marker X,Y,Z]",
         "one frame of the 3D view, saved as PNG (modes: 0 Point, 1 Wireframe, 2 Shaded "
         "Wireframe, 3 Textured, 4 Textured Mesh (default), 5 Lit)",
         2, Render});
    commands.push_back(
        {"pick", "pick MAP X Y [--edit-mode C] [--size WxH] [--eye X,Y,Z --at X,Y,Z] [--bsp N]",
         "a left click at client point (X, Y): the selected index, then the Selection Info text", 3,
         Pick});
}

} // namespace vexlan::cli
