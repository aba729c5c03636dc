#pragma once

#include "mapwriter/Content.h"

namespace vexlan::mapwriter {

struct LargeLevelSize {
    int bsps = 3;
    int trianglesPerBsp = 40000;
    int models = 300;
    int bitmaps = 400;
    int textureSize = 0; // DXT1 pixels of each bitmap, this wide and high; 0 for bitmaps without
};

// A level of realistic scale for benchmarks: about 1500 tags, several BSPs of tens of thousands
// of triangles, hundreds of models placed as scenery around the first BSP.
void BuildLargeLevel(CMapWriter& map, const LargeLevelSize& size = {});

} // namespace vexlan::mapwriter
