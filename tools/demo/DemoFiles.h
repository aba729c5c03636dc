#pragma once

#include <filesystem>

namespace vexlan::demo {

// Writes the demo level into `folder`: canyon.map (PC), canyon-xbox.map (Xbox), canyon-ce.map
// (Custom Edition), canyon-compressed.map (PC, compressed), and the bitmaps.map that the PC and
// Custom Edition maps share. False when a file cannot be written.
bool WriteDemoLevel(const std::filesystem::path& folder);

} // namespace vexlan::demo
