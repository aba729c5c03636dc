#pragma once

// Baked light for the demo level: the light a level compiler would put into its lightmaps, from a
// sun whose shadows are found by casting rays against the level's own triangles, and from the sky.

#include <cstdint>
#include <vector>

#include "mapwriter/Content.h"

namespace vexlan::demo {

struct Vec {
    float x = 0, y = 0, z = 0;
};

// A lamp: light from a point, falling off with distance, shadowed as the sun is.
struct Lamp {
    Vec position;
    Vec colour;
    float reach = 10.0f; // its light is gone this far away
};

// The sun (its direction points towards it, unit length) and the colours of sun and sky; lamps.
struct LightSetup {
    Vec sun;
    Vec sunColour;
    Vec skyColour;
    Vec ambient; // what reaches a surface that sees neither
    std::vector<Lamp> lamps;
};

// The demo's light: a low sun from the west-south-west over a blue sky.
LightSetup CanyonLight();

// The triangles that cast shadows, in a grid over x and y so that a ray meets only those near it.
class CShadowCaster {
public:
    void Add(const mapwriter::BspMaterialDesc& material);
    // Call once every triangle is added.
    void Build();
    // Whether a triangle lies on the ray from `origin` along unit `direction` within `distance`.
    bool Blocked(Vec origin, Vec direction, float distance) const;

private:
    struct Triangle {
        Vec a, ab, ac;
    };
    bool Hits(const Triangle& t, Vec origin, Vec direction, float distance) const;
    std::vector<Triangle> triangles_;
    std::vector<std::vector<uint32_t>> cells_;
    float x0_ = 0, y0_ = 0, top_ = 0, bottom_ = 0;
    int columns_ = 0, rows_ = 0;
};

// The light that reaches a point of a surface with normal `n`: the sun where nothing stands in
// its way, the sky from the directions around the normal that are open, and the ambient rest;
// each channel 0..1.
Vec LightAt(const CShadowCaster& caster, const LightSetup& light, Vec p, Vec n);

// A lightmap bitmap being baked: 0xAARRGGBB texels, row-major.
struct LightmapPage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    void Set(int x, int y, Vec colour);
};

// Lightmap coordinates and texels for materials made of quads (four vertices each, corners in
// order around the quad, as box faces are): each quad gets a rectangle of its own in the page, at
// `density` texels per unit (less when they do not fit), with its texel centres on its corners.
void BakeQuads(std::vector<mapwriter::BspMaterialDesc*> materials, const CShadowCaster& caster,
               const LightSetup& light, LightmapPage& page, float density);

} // namespace vexlan::demo
