#pragma once

#include <optional>

#include "textures/ShaderLayers.h"
#include "textures/TextureManager.h"

namespace vexlan {

// The most texels a side of a base map with its detail maps laid in may have.
inline constexpr int kLargestBakedSide = 1024;

// An environment shader's base map with its detail maps laid over it as the Lit mode lays them
// (each sampled at the base coordinates times its scale; by the detail function, in the blended
// types chosen by the base map's alpha; micro detail over that), at enough texels for the finest
// of them (at most kLargestBakedSide a side), so that a viewer that knows only a base colour shows
// the surface as Lit does. Its alpha stays the base map's. Nothing when the shader lays no detail
// map, or one whose scale is not a whole number (it would not repeat with the base map's edges) or
// that cannot be decoded.
std::optional<DecodedBitmap> BakeDetails(const DecodedBitmap& base, const ShaderLayers& layers,
                                         const CTextureManager& textures);

} // namespace vexlan
