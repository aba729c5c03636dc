#pragma once

#include <array>

namespace vexlan {

// How the current BSP is drawn. The command-line tool accepts any number; one outside this list
// draws no BSP.
// Lit draws the level as the game layers it: base maps with their detail maps, times the
// lightmaps, alpha-tested and transparent surfaces, the sky.
enum class RenderMode : int { Point, Wireframe, ShadedWireframe, Textured, TexturedMesh, Lit };

struct RenderModeInfo {
    RenderMode value;
    const char* label; // the Navigate page's text
};

// Every mode in order; the tool panel, the command-line tool and the tests all use this table.
inline constexpr std::array<RenderModeInfo, 6> kRenderModes = {{
    {RenderMode::Point, "Point"},
    {RenderMode::Wireframe, "Wireframe"},
    {RenderMode::ShadedWireframe, "Shaded Wireframe"},
    {RenderMode::Textured, "Textured"},
    {RenderMode::TexturedMesh, "Textured Mesh"},
    {RenderMode::Lit, "Lit"},
}};

// Whether a value is one of the modes of the list (the command-line tool passes any number).
constexpr bool IsListedMode(int mode) {
    return mode >= 0 && mode < static_cast<int>(kRenderModes.size());
}

} // namespace vexlan
