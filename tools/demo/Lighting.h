#pragma once

// Baked light for the demo level: the light a level compiler would put into its lightmaps, from a
// sun whose shadows are found by casting rays against the level's own triangles, and from the sky.

#include <array>
#include <cstdint>
#include <vector>

#include "demo/Vec.h"
#include "mapwriter/Content.h"

namespace vexlan::demo {

// A lamp: light from a point, falling off with distance, shadowed as the sun is.
struct Lamp {
    Vec position;
    Vec colour;
    float reach = 10.0f; // its light is gone this far away
};

// The sun (its direction points towards the middle of its disc, unit length; the disc's angular
// radius makes the edges of shadows soft) and the colours of sun and sky; lamps.
struct LightSetup {
    Vec sun;
    float sunRadius = 0.0f; // radians
    Vec sunColour;
    Vec skyColour;
    Vec ambient; // what reaches a surface that sees neither
    std::vector<Lamp> lamps;
};

// The demo's light: a low sun from the west-south-west over a blue sky.
LightSetup CanyonLight();

// Where a shadow-casting surface is see-through: its texture's alpha (row-major, `size` a side),
// which cuts it under one half as alpha-tested shaders are cut.
struct AlphaMask {
    int size = 0;
    std::vector<uint8_t> alpha;
    bool Opaque(float u, float v) const;
};

// The triangles that cast shadows, in a grid over x and y so that a ray meets only those near it.
class CShadowCaster {
public:
    void Add(const mapwriter::BspMaterialDesc& material);
    // A triangle of an object; with a mask (which must outlive the caster) it casts a shadow only
    // where the mask's alpha at its texture coordinates is at least one half.
    void Add(const std::array<Vec, 3>& corners, const std::array<std::array<float, 2>, 3>& uvs,
             const AlphaMask* mask);
    // Call once every triangle is added.
    void Build();
    // Whether a triangle lies on the ray from `origin` along unit `direction` within `distance`.
    bool Blocked(Vec origin, Vec direction, float distance) const;

private:
    struct Triangle {
        Vec a, ab, ac;
        const AlphaMask* mask = nullptr;
        float uv[3][2] = {};
    };
    bool Hits(const Triangle& t, Vec origin, Vec direction, float distance) const;
    std::vector<Triangle> triangles_;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<float> cellTops_; // the highest point of each cell's triangles
    float x0_ = 0, y0_ = 0, top_ = 0, bottom_ = 0;
    int columns_ = 0, rows_ = 0;
};

// The share of the sun's disc that a point of a surface with normal `n` sees (0..1): where every
// edge of the disc agrees, its middle is not asked.
float SunShare(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n);
// The light of the sky that reaches the point, as a share of what an open level surface gets.
float SkyShare(const CShadowCaster& caster, Vec p, Vec n);
// The light at the point from the sun, the sky (their shares given) and the lamps, and the ambient
// rest; each channel 0..1.
Vec LightFrom(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n, float sun,
              float sky);
// All of it: LightFrom with the point's own sun and sky shares.
Vec LightAt(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n);

// A lightmap bitmap being baked: 0xAARRGGBB texels, row-major.
struct LightmapPage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    void Set(int x, int y, Vec colour);
};

// Lightmap coordinates and texels for materials made of quads (four vertices each, corners in
// order around the quad, counter-clockwise seen from the side it faces): each quad gets a rectangle
// of its own in the page, at `density` texels per unit (less when they do not fit), with its texel
// centres on its corners.
void BakeQuads(std::vector<mapwriter::BspMaterialDesc*> materials, const CShadowCaster& caster,
               const LightSetup& light, LightmapPage& page, float density);

} // namespace vexlan::demo
