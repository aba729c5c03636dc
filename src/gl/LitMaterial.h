#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "textures/LevelLighting.h"
#include "textures/ShaderLayers.h"
#include "textures/TextureManager.h"

namespace vexlan {

// What the current GL context offers the lit mode: texture units that combine (GL 1.3's
// ARB_texture_env_combine), whether a unit may read another unit's texture (1.4's crossbar), and
// how many units there are.
struct LitCapabilities {
    bool combine = false;
    bool crossbar = false;
    int units = 1;
    // Asks the current context.
    static LitCapabilities OfCurrentContext();
};

// How a texture unit joins its texture to what the units before it made. "Detail" steps apply
// the shader's detail function: double biased multiply 2 x a x b, multiply a x b, double biased
// add a + b - 1/2 (twice in a row: a + 2b - 1).
enum class UnitStep {
    Base,           // the base map's colour and alpha
    Detail,         // function(previous, this texture)
    ChooseDetail,   // the base map's alpha between this texture (1) and `other` (0)
    DetailOverBase, // function(base map, previous): the chosen detail over the base
    KeepColour,     // previous colour; this texture's alpha (an alpha-tested bump map)
    Light,          // previous x this texture (the lightmap)
};

// Where a unit's texture comes from and how it is sampled.
struct TextureUnitPlan {
    UnitStep step = UnitStep::Base;
    DetailFunction function = DetailFunction::Multiply;
    bool lightmap = false;            // the texture is lightmap `texture`, bitmap `record`
    uint32_t texture = 0;             // the texture manager's index (or lightmap entry)
    size_t record = 0;                // the lightmap's bitmap
    bool lightmapCoordinates = false; // sampled at the lightmap vertices, else the base ones
    float scale = 1.0f;               // of the base coordinates
    int other = -1;           // ChooseDetail: the unit of the secondary map (-1: none, neutral)
    bool isSecondary = false; // ChooseDetail without a primary map: this is the secondary
};

// A BSP material (or model part) as the lit mode draws it: its texture units in order, whether
// its alpha cuts, how it blends.
struct LitMaterial {
    std::vector<TextureUnitPlan> units;
    bool alphaTest = false;
    Blending blending = Blending::None;
    bool Transparent() const { return blending != Blending::None; }
};

// Plans a BSP material: `layers` (null for a shader that was not read) over `texture`, the
// texture the other modes draw it with, lit as `light` says. Layers that do not fit the units
// are left out, micro detail first; the lightmap always has its unit.
LitMaterial PlanBspMaterial(const ShaderLayers* layers, uint32_t texture, const SubmeshLight& light,
                            const LitCapabilities& capabilities);

// The same for a model part: its base map with the shader's alpha, no lightmap.
LitMaterial PlanModelPart(const ShaderLayers* layers, uint32_t texture);

// Sets the units of a material up in the current context, and takes them down again. Units
// beyond the material's are turned off; Finish leaves unit 0 as the other modes expect it
// (modulate, identity texture matrix, active).
class CTextureUnits {
public:
    void Apply(const LitMaterial& material, const CTextureManager& textures);
    void Finish();

private:
    static void ApplyUnit(int unit, const TextureUnitPlan& plan, const CTextureManager& textures);
    int enabled_ = 0; // the highest unit that is on
};

} // namespace vexlan
