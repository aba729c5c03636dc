#pragma once

#include <array>
#include <map>
#include <optional>
#include <utility>

#include "export/MeshPrimitive.h"
#include "session/LoadedMap.h"
#include "textures/TextureManager.h"

namespace vexlan {

// How far the light a viewer spreads over a triangle from its corners' colours may stray from the
// lightmap's own, both told in the lightmap's 8-bit terms: at most this part of the lightmap's
// value, plus this many levels of 255. A triangle that strays further is split.
inline constexpr double kLightmapRelativeError = 0.04;
inline constexpr double kLightmapLevelsError = 2.0;
// A triangle whose edges all span less than this many lightmap texels is not split again: within
// one texel the lightmap is as smooth as its bilinear filter makes it.
inline constexpr double kLightmapSmallestSplit = 1.0;
// No triangle of the map is split into more than 4^this pieces.
inline constexpr int kLightmapSplitDepth = 6;

// glTF's vertex colours are linear light; lightmap bytes are stored as the display shows them.
float LinearFromSrgb(float encoded);
float SrgbFromLinear(float linear);

// Gives a lit primitive (its `lightmapCoords` set, a pair per vertex) its lightmap's light as
// linear vertex colours, and splits its triangles where the lightmap varies within them beyond the
// bound above, so that viewers that know only vertex colours show the lightmap's detail. Split
// vertices follow the primitive's own ones, each made between two vertices before it (`splits`)
// with its position, normal and coordinates between theirs; their `sources` are kSplitVertex. Edges
// are split alike on both triangles that share them (found by their corners' places), so that no
// crack opens between them.
void CarryLightmap(MeshPrimitive& primitive, const DecodedBitmap& lightmap);

// Viewers multiply a vertex colour with the base colour in linear light; the Lit mode multiplies
// the stored (display) values, and the two differ where the light is low. Turns a primitive's
// colours (linear, as CarryLightmap gives them) into the light that, multiplied in linear light
// with `base` (its material's mean colour, as stored, 0..1), shows as base x lightmap does: exactly
// for that colour, nearly for colours near it.
void MatchLightToBase(MeshPrimitive& primitive, const std::array<float, 3>& base);

// The lightmap pages that light a map's BSP materials, each decoded once, when first asked for.
class CLightmapPages {
public:
    explicit CLightmapPages(const CLoadedMap& map) : map_(map) {}
    // The page that lights submesh `submesh` of BSP `bsp` as the Lit mode draws it; null when the
    // Lit mode draws it unlit or as Textured, or its page cannot be decoded. Lasts as long as this.
    const DecodedBitmap* Of(int bsp, int submesh);

private:
    const CLoadedMap& map_;
    std::map<std::pair<size_t, size_t>, std::optional<DecodedBitmap>> decoded_;
};

} // namespace vexlan
