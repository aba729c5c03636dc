#pragma once

#include <array>

namespace vexlan {

// How the current BSP is drawn. The command-line tool accepts any number; one outside this list
// draws no BSP.
enum class RenderMode : int { Point, Wireframe, ShadedWireframe, Textured, TexturedMesh };

struct RenderModeInfo {
    RenderMode value;
    const char* label; // the Navigate page's text
};

// Every mode in order; the tool panel, the command-line tool and the tests all use this table.
inline constexpr std::array<RenderModeInfo, 5> kRenderModes = {{
    {RenderMode::Point, "Point"},
    {RenderMode::Wireframe, "Wireframe"},
    {RenderMode::ShadedWireframe, "Shaded Wireframe"},
    {RenderMode::Textured, "Textured"},
    {RenderMode::TexturedMesh, "Textured Mesh"},
}};

} // namespace vexlan
