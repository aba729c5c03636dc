#pragma once

// The OpenGL 3.3 core profile, and nothing else: the renderer's sources include this header
// instead of GL/gl.h, so that a call the core profile does not have does not compile. The entry
// points are the GL library's own (libOpenGL through GLVND on Linux), whichever context is current.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
