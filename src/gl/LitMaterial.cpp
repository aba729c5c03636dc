/*
 * Turns a shader's layers, plus the texture the other modes would use, into a plan for drawing a
 * BSP material or a model part in Lit mode. The plans' Features bits choose which compiled program
 * variant draws them.
 */
#include "gl/LitMaterial.h"

#include "gl/Programs.h"

namespace vexlan {

namespace {

// Only transparent shaders blend; a transparent shader that names no blending is drawn with alpha
// blending.
Blending BlendingOf(const ShaderLayers& layers) {
    if (layers.kind != ShaderKind::Transparent)
        return Blending::None;
    return layers.blending == Blending::None ? Blending::Alpha : layers.blending;
}

} // namespace

// The blended bit is set only when at least one detail map is present. The alpha-test bit follows
// the bump map, which PlanBspMaterial sets only when the shader cuts by it.
uint32_t LitMaterial::Features() const {
    uint32_t features = 0;
    if (primary.Present())
        features |= kLitPrimary;
    if (secondary.Present())
        features |= kLitSecondary;
    if (micro.Present())
        features |= kLitMicro;
    if (blended && (primary.Present() || secondary.Present()))
        features |= kLitBlended;
    if (bump.Present())
        features |= kLitAlphaTest;
    if (lightmap)
        features |= kLitLightmap;
    return features | LitLevelFunctions(static_cast<uint32_t>(detailFunction),
                                        static_cast<uint32_t>(microFunction));
}

// The base map comes from the shader when it has one, and otherwise from `texture`. The AsTextured
// case returns before the lightmap or the layers are read, and it resets the base to `texture`.
// Only Environment shaders get detail maps and a bump map; other kinds keep the defaults but still
// get their blending.
LitMaterial PlanBspMaterial(const ShaderLayers* layers, uint32_t texture,
                            const SubmeshLight& light) {
    LitMaterial material;
    material.base = layers != nullptr && layers->base.Present() ? layers->base.texture : texture;
    if (light.state == LightmapState::AsTextured) {
        material.asTextured = true;
        material.base = texture; // exactly as the Textured mode draws it
        return material;
    }
    material.lightmap = light.state == LightmapState::Lit;
    material.lightmapEntry = light.entry;
    material.lightmapRecord = light.record;
    if (layers == nullptr)
        return material;
    if (layers->kind == ShaderKind::Environment) {
        material.primary = layers->primaryDetail;
        material.secondary = layers->secondaryDetail;
        material.micro = layers->microDetail;
        material.detailFunction = layers->detailFunction;
        material.microFunction = layers->microFunction;
        material.blended = layers->BlendsDetails();
        if (layers->CutsByBump())
            material.bump = layers->bump;
    }
    material.blending = BlendingOf(*layers);
    return material;
}

uint32_t LitModelMaterial::Features() const {
    uint32_t features = 0;
    if (alphaTest)
        features |= kModelAlphaTest;
    if (detail.Present())
        features |= kModelDetail;
    return features | LitModelFunction(static_cast<uint32_t>(detailFunction));
}

// Blending applies to any shader, but only Model shaders set the alpha test, the map scales and
// the detail map. A detail v scale that is not positive, such as 0, falls back to the detail map's
// own scale.
LitModelMaterial PlanModelPart(const ShaderLayers* layers, uint32_t texture, bool bound) {
    LitModelMaterial material;
    material.bound = bound;
    material.base = layers != nullptr && layers->base.Present() ? layers->base.texture : texture;
    if (layers == nullptr)
        return material;
    material.blending = BlendingOf(*layers);
    if (layers->kind != ShaderKind::Model)
        return material;
    material.alphaTest = layers->alphaTested;
    material.uScale = layers->mapUScale;
    material.vScale = layers->mapVScale;
    material.detail = layers->modelDetail;
    material.detailVScale =
        layers->detailVScale > 0 ? layers->detailVScale : layers->modelDetail.scale;
    material.detailFunction = layers->modelDetailFunction;
    return material;
}

} // namespace vexlan
