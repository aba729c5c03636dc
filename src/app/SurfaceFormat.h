#pragma once

namespace vexlan {

// The GL surfaces the 3D view asks for: the renderer speaks OpenGL 1.1, so a compatibility
// context, double-buffered, with a 16-bit depth buffer; and contexts that share their textures.
// Set before the QApplication is made, by the program and by everything that drives its window
// (tests, benchmarks).
void UseRendererSurfaceFormat();

} // namespace vexlan
