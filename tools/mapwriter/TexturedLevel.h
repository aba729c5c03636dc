#pragma once

#include "mapwriter/Content.h"

namespace vexlan::mapwriter {

struct TexturedLevelSize {
    int submeshes = 200;
    int trianglesPerSubmesh = 1000;
    int models = 50;
    int trianglesPerModel = 240;
    int objects = 800;
    int bitmaps = 50;
    int bitmapSize = 256; // of the largest bitmaps; the others are a half and a quarter of it
    // Lit as real levels are: every submesh has lightmap vertices into one of four 16-bit
    // lightmap bitmaps, and the BSP draws with environment shaders that lay detail maps over
    // their base maps (some blended, some with micro detail).
    bool lit = false;
    // Rooms over the terrain, `clusterColumns` a side, with the visibility between them (0: the
    // BSP has no clusters). The geometry is the same either way.
    int clusterColumns = 0;
};

// A level of the size of the largest real ones, with real pixel data in bitmaps.map (PC) for
// every bitmap, in DXT1, DXT3, DXT5 and 32-bit formats; every bitmap is used by a shader of a
// submesh or a model. The BSP is one terrain of patches in a grid; objects are scenery placed
// over it. Pixels are patterned noise: decoding costs what real images cost. Lit, it adds its
// lightmaps, detail maps and environment shaders after those tags.
void BuildTexturedLevel(CMapWriter& map, const TexturedLevelSize& size = {});

// Width of the terrain along x (it starts at the origin); its depth along y is the same.
float TexturedLevelExtent(const TexturedLevelSize& size);

} // namespace vexlan::mapwriter
