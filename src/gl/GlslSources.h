#pragma once

namespace vexlan::glsl {

// Flat colour, optionally shaded per box face (solid boxes and marker cubes): points, lines,
// fills, boxes, markers, and the ids of the pick pass.
extern const char* const kColourVertex;
extern const char* const kColourFragment;

// A texture in white light: the Textured modes' level and every model outside Lit.
extern const char* const kTexturedVertex;
extern const char* const kTexturedFragment;

// The Lit mode's level: an environment (or transparent) shader's maps by its functions, times
// the lightmap. Compiled with defines for the maps a material has (see LitPrograms.h).
extern const char* const kLitLevelVertex;
extern const char* const kLitLevelFragment;

// The Lit mode's models: a model shader's base map, detail map and alpha, or a transparent
// shader's map.
extern const char* const kLitModelVertex;
extern const char* const kLitModelFragment;

} // namespace vexlan::glsl
