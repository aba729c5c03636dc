#pragma once

#include <string>

namespace vexlan {

// Halo's world unit is commonly taken as 10 feet; glTF counts in metres.
inline constexpr float kMetresPerWorldUnit = 3.048f;

// What a glTF export writes, and where.
struct GltfExportOptions {
    std::string path;
    int bsp = 0;                // the BSP exported, unless allBsps
    bool allBsps = false;       // every BSP of the map instead
    bool objects = true;        // the scenario's placements with their models
    bool separateFiles = false; // .gltf beside its .bin and PNG files, instead of one .glb
    bool lighting = false;      // as the Lit mode shows it: light, lightmaps, detail maps
    float scale = kMetresPerWorldUnit;
    int threads = 0; // PNG encoders at once; 0 for one per core
};

} // namespace vexlan
