#pragma once

#include <optional>

#include "view/Input.h"

namespace vexlan {

// The groups Help > Controls shows the controls in.
enum class ControlGroup { Camera, Objects, Window, Panes };

// One key, shortcut or mouse gesture the program knows, as people read it, with what it does.
// The 3D view turns the keys it polls into `key` from this table, the window gives its commands
// the shortcuts of this table, and Help > Controls lists the table: what the help says is what
// the program does.
struct Control {
    ControlGroup group;
    const char* input; // "W", "Ctrl+Shift+Z or Ctrl+Y", "Right button held + mouse"
    const char* does;
    std::optional<Key> key = std::nullopt; // the 3D view's polled key that `input` names
    // A command's shortcuts as key-sequence texts separated by "; ", and the command's name.
    const char* shortcut = nullptr;
    const char* command = nullptr;
};

inline constexpr ControlGroup kControlGroups[] = {ControlGroup::Camera, ControlGroup::Objects,
                                                  ControlGroup::Window, ControlGroup::Panes};

constexpr const char* TitleOf(ControlGroup group) {
    switch (group) {
    case ControlGroup::Camera:
        return "Camera (click into the 3D view first)";
    case ControlGroup::Objects:
        return "Objects (choose a class in the Edit page's Mode list)";
    case ControlGroup::Window:
        return "Window";
    case ControlGroup::Panes:
        return "Panes";
    }
    return "";
}

inline constexpr Control kControls[] = {
    {ControlGroup::Camera, "W", "fly forward", Key::W},
    {ControlGroup::Camera, "S", "fly back", Key::S},
    {ControlGroup::Camera, "A", "move left", Key::A},
    {ControlGroup::Camera, "D", "move right", Key::D},
    {ControlGroup::Camera, "Space", "rise", Key::Space},
    {ControlGroup::Camera, "Shift", "sink", Key::Shift},
    {ControlGroup::Camera, "Right button held + mouse", "turn the view"},
    {ControlGroup::Camera, "Right double-click", "look mode on or off: the mouse turns the view"},
    {ControlGroup::Camera, "Escape", "end look mode", Key::Escape},
    {ControlGroup::Camera, "F", "go to the selected object: the camera looks at it", std::nullopt,
     "F", "goto"},
    {ControlGroup::Objects, "Left click", "select an object (a submesh in BSP Mesh Info mode)"},
    {ControlGroup::Objects, "Left arrow", "move the selected object along +x", Key::Left},
    {ControlGroup::Objects, "Right arrow", "move it along -x", Key::Right},
    {ControlGroup::Objects, "Up arrow", "move it along +y", Key::Up},
    {ControlGroup::Objects, "Down arrow", "move it along -y", Key::Down},
    {ControlGroup::Objects, "Page Up", "move it up (+z)", Key::PageUp},
    {ControlGroup::Objects, "Page Down", "move it down (-z)", Key::PageDown},
    {ControlGroup::Objects, "Y", "turn it about its yaw", Key::Y},
    {ControlGroup::Objects, "P", "turn it about its pitch", Key::P},
    {ControlGroup::Objects, "R", "turn it about its roll", Key::R},
    {ControlGroup::Objects, "Shift+Y, Shift+P, Shift+R", "turn it the other way"},
    {ControlGroup::Objects, "Left drag on the selected object",
     "slide it over the ground, keeping its height above it"},
    {ControlGroup::Objects, "Shift + left drag", "turn it about z"},
    {ControlGroup::Objects, "Alt + left drag, or middle drag", "lift or lower it"},
    {ControlGroup::Objects, "Ctrl+D", "duplicate the selected object", std::nullopt, "Ctrl+D",
     "duplicate"},
    {ControlGroup::Objects, "Delete", "delete the selected object", std::nullopt, "Del", "delete"},
    {ControlGroup::Objects, "Ctrl+Page Down", "drop the selected object to the ground",
     std::nullopt, "Ctrl+PgDown", "drop"},
    {ControlGroup::Objects, "Ctrl+Z", "undo the last change", std::nullopt, "Ctrl+Z", "undo"},
    {ControlGroup::Objects, "Ctrl+Shift+Z or Ctrl+Y", "redo what was undone", std::nullopt,
     "Ctrl+Shift+Z; Ctrl+Y", "redo"},
    {ControlGroup::Window, "Ctrl+O", "open a map", std::nullopt, "Ctrl+O", "open"},
    {ControlGroup::Window, "F5", "reload the map as it is on disk", std::nullopt, "F5", "reload"},
    {ControlGroup::Window, "Ctrl+S", "save the changes into the map", std::nullopt, "Ctrl+S",
     "save"},
    {ControlGroup::Window, "Ctrl+Shift+S", "save the map under a new name", std::nullopt,
     "Ctrl+Shift+S", "save-as"},
    {ControlGroup::Window, "Ctrl+Q", "quit", std::nullopt, "Ctrl+Q", "exit"},
    {ControlGroup::Window, "Ctrl+T", "show or hide the tool panel", std::nullopt, "Ctrl+T",
     "view-tools"},
    {ControlGroup::Window, "Ctrl+L", "show or hide the log", std::nullopt, "Ctrl+L", "view-log"},
    {ControlGroup::Window, "Drop a .map file", "open it"},
    {ControlGroup::Panes, "Placements: click a row", "select the object"},
    {ControlGroup::Panes, "Placements: double-click a row", "go to the object"},
    {ControlGroup::Panes, "Placements: type, or F2", "edit the current cell; Enter takes it"},
    {ControlGroup::Panes, "Tags: click a link", "select the tag it names"},
    {ControlGroup::Panes, "Tags, model: drag / wheel", "turn the model / come nearer"},
    {ControlGroup::Panes, "Tags, bitmap: wheel", "zoom"},
};

} // namespace vexlan
