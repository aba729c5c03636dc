#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/LevelLighting.h"
#include "textures/ShaderLayers.h"

namespace vexlan {

// A BSP material as the Lit mode draws it: its base map, the detail maps its shader lays over it
// (by the shader's functions; in the blended types chosen by the base map's alpha), its micro
// detail, the bump map whose alpha cuts it, its lightmap, and how it blends.
struct LitMaterial {
    // Drawn exactly as the Textured mode draws it (its lightmap cannot be drawn).
    bool asTextured = false;
    uint32_t base = 0; // the texture manager's index
    ShaderMap primary;
    ShaderMap secondary;
    ShaderMap micro;
    ShaderMap bump; // present only when its alpha cuts
    DetailFunction detailFunction = DetailFunction::DoubleBiasedMultiply;
    DetailFunction microFunction = DetailFunction::DoubleBiasedMultiply;
    bool blended = false; // the base map's alpha chooses between the detail maps
    bool lightmap = false;
    size_t lightmapEntry = 0;  // the lightmap bitm's texture entry
    size_t lightmapRecord = 0; // and its bitmap that lights this material
    Blending blending = Blending::None;

    bool Transparent() const { return blending != Blending::None; }
    // The LitLevelFeature bits of the program that draws it.
    uint32_t Features() const;
};

// Plans a BSP material: `layers` (null for a shader that was not read) over `texture`, the
// texture the other modes draw it with, lit as `light` says.
LitMaterial PlanBspMaterial(const ShaderLayers* layers, uint32_t texture,
                            const SubmeshLight& light);

// A model part as the Lit mode draws it: its base map (with the shader's map scales), a model
// shader's detail map, whether the base map's alpha cuts it, how it blends.
struct LitModelMaterial {
    uint32_t base = 0;
    bool bound = true; // false: the part's shader index names no shader, nothing is bound
    float uScale = 1.0f;
    float vScale = 1.0f;
    ShaderMap detail;
    float detailVScale = 1.0f;
    DetailFunction detailFunction = DetailFunction::DoubleBiasedMultiply;
    bool alphaTest = false;
    Blending blending = Blending::None;

    bool Transparent() const { return blending != Blending::None; }
    // The LitModelFeature bits of the program that draws it.
    uint32_t Features() const;
};

LitModelMaterial PlanModelPart(const ShaderLayers* layers, uint32_t texture, bool bound);

} // namespace vexlan
