#pragma once

namespace vexlan {

// The GL surfaces the 3D view asks for: the renderer speaks the OpenGL 3.3 core profile, so a
// core context, double-buffered, with a 16-bit depth buffer; and contexts that share their
// textures.
// Set before the QApplication is made, by the program and by everything that drives its window
// (tests, benchmarks).
void UseRendererSurfaceFormat();

} // namespace vexlan
