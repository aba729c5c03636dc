#include "gl/LitMaterial.h"

#include <GL/gl.h>
#include <cstdlib>
#include <cstring>

namespace vexlan {

namespace {

// The colour a detail map leaves the base unchanged with: what "no detail map" means.
float Neutral(DetailFunction function) {
    return function == DetailFunction::Multiply ? 1.0f : 0.5f;
}

TextureUnitPlan DetailUnit(const ShaderMap& map, UnitStep step, DetailFunction function) {
    TextureUnitPlan unit;
    unit.step = step;
    unit.function = function;
    unit.texture = map.texture;
    unit.scale = map.scale;
    return unit;
}

// One detail map over what came before. Double biased add takes two units over the same map:
// each adds the detail less one half, so together they add 2 x detail - 1, clamped only at the
// end as far as the result can tell.
std::vector<TextureUnitPlan> DetailSteps(const ShaderMap& map, DetailFunction function) {
    std::vector<TextureUnitPlan> units = {DetailUnit(map, UnitStep::Detail, function)};
    if (function == DetailFunction::DoubleBiasedAdd)
        units.push_back(units.back());
    return units;
}

// The blended types: the base map's alpha chooses the primary detail map (1) or the secondary (0),
// a missing one leaving the base as it is; the chosen detail then goes over the base. The second
// unit only needs to be on; it reads the other units' textures.
std::vector<TextureUnitPlan> ChosenDetailSteps(const ShaderLayers& layers, int firstUnit) {
    const bool primary = layers.primaryDetail.Present();
    const bool secondary = layers.secondaryDetail.Present();
    const ShaderMap& present = primary ? layers.primaryDetail : layers.secondaryDetail;
    TextureUnitPlan choose = DetailUnit(present, UnitStep::ChooseDetail, layers.detailFunction);
    choose.isSecondary = !primary;
    choose.other = primary && secondary ? firstUnit + 1 : -1;
    // With both maps the secondary's unit does the second step; with one, that map again.
    const TextureUnitPlan over = DetailUnit(primary && secondary ? layers.secondaryDetail : present,
                                            UnitStep::DetailOverBase, layers.detailFunction);
    return {choose, over};
}

} // namespace

LitCapabilities LitCapabilities::OfCurrentContext() {
    LitCapabilities capabilities;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (version == nullptr)
        return capabilities;
    const int major = std::atoi(version);
    const char* dot = std::strchr(version, '.');
    const int minor = dot != nullptr ? std::atoi(dot + 1) : 0;
    const auto has = [extensions](const char* name) {
        return extensions != nullptr && std::strstr(extensions, name) != nullptr;
    };
    const bool atLeast13 = major > 1 || (major == 1 && minor >= 3);
    const bool atLeast14 = major > 1 || (major == 1 && minor >= 4);
    capabilities.combine =
        atLeast13 || (has("GL_ARB_multitexture") && has("GL_ARB_texture_env_combine"));
    capabilities.crossbar = atLeast14 || has("GL_ARB_texture_env_crossbar");
    GLint units = 1;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    capabilities.units = units > 0 ? units : 1;
    return capabilities;
}

LitMaterial PlanBspMaterial(const ShaderLayers* layers, uint32_t texture, const SubmeshLight& light,
                            const LitCapabilities& capabilities) {
    LitMaterial material;
    TextureUnitPlan base;
    base.texture = layers != nullptr && layers->base.Present() ? layers->base.texture : texture;
    material.units.push_back(base);
    if (light.state == LightmapState::AsTextured || !capabilities.combine) {
        material.units.front().texture = texture; // exactly as the Textured mode draws it
        return material;
    }
    TextureUnitPlan lightmap;
    lightmap.step = UnitStep::Light;
    lightmap.lightmap = true;
    lightmap.texture = static_cast<uint32_t>(light.entry);
    lightmap.record = light.record;
    lightmap.lightmapCoordinates = true;
    const bool lit = light.state == LightmapState::Lit;
    int room = capabilities.units - 1 - (lit ? 1 : 0);
    std::vector<TextureUnitPlan> details, cut;
    if (layers != nullptr && layers->kind == ShaderKind::Environment) {
        // Alpha-tested surfaces lose their shape without the cut, so it comes first.
        if (layers->CutsByBump() && room >= 1) {
            TextureUnitPlan bump =
                DetailUnit(layers->bump, UnitStep::KeepColour, DetailFunction::Multiply);
            cut.push_back(bump);
            material.alphaTest = true;
            --room;
        }
        std::vector<std::vector<TextureUnitPlan>> groups;
        const bool anyDetail = layers->primaryDetail.Present() || layers->secondaryDetail.Present();
        if (layers->BlendsDetails() && anyDetail && capabilities.crossbar) {
            groups.push_back(ChosenDetailSteps(*layers, 1));
        } else {
            for (const ShaderMap* map : {&layers->primaryDetail, &layers->secondaryDetail}) {
                if (map->Present())
                    groups.push_back(DetailSteps(*map, layers->detailFunction));
            }
        }
        if (layers->microDetail.Present())
            groups.push_back(DetailSteps(layers->microDetail, layers->microFunction));
        for (const auto& group : groups) {
            if (static_cast<int>(group.size()) > room)
                break;
            details.insert(details.end(), group.begin(), group.end());
            room -= static_cast<int>(group.size());
        }
    }
    if (layers != nullptr && layers->kind == ShaderKind::Model && layers->alphaTested)
        material.alphaTest = true;
    if (layers != nullptr && layers->kind == ShaderKind::Transparent)
        material.blending = layers->blending == Blending::None ? Blending::Alpha : layers->blending;
    material.units.insert(material.units.end(), details.begin(), details.end());
    material.units.insert(material.units.end(), cut.begin(), cut.end());
    if (lit)
        material.units.push_back(lightmap);
    return material;
}

LitMaterial PlanModelPart(const ShaderLayers* layers, uint32_t texture) {
    LitMaterial material;
    TextureUnitPlan base;
    base.texture = layers != nullptr && layers->base.Present() ? layers->base.texture : texture;
    material.units.push_back(base);
    if (layers == nullptr)
        return material;
    material.alphaTest = layers->kind == ShaderKind::Model && layers->alphaTested;
    if (layers->kind == ShaderKind::Transparent)
        material.blending = layers->blending == Blending::None ? Blending::Alpha : layers->blending;
    return material;
}

namespace {

void Source(GLenum sourceParameter, GLenum operandParameter, GLenum source, GLenum operand) {
    glTexEnvi(GL_TEXTURE_ENV, sourceParameter, static_cast<GLint>(source));
    glTexEnvi(GL_TEXTURE_ENV, operandParameter, static_cast<GLint>(operand));
}

// The colour of a detail step: function(a, b) over sources a and b.
void DetailColour(DetailFunction function, GLenum a, GLenum b) {
    const bool add = function == DetailFunction::DoubleBiasedAdd;
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, add ? GL_ADD_SIGNED : GL_MODULATE);
    Source(GL_SOURCE0_RGB, GL_OPERAND0_RGB, a, GL_SRC_COLOR);
    Source(GL_SOURCE1_RGB, GL_OPERAND1_RGB, b, GL_SRC_COLOR);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE,
              function == DetailFunction::DoubleBiasedMultiply ? 2.0f : 1.0f);
}

} // namespace

void CTextureUnits::ApplyUnit(int unit, const TextureUnitPlan& plan,
                              const CTextureManager& textures) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    if (plan.lightmap)
        textures.BindLightmap(plan.texture, plan.record);
    else
        textures.Bind(plan.texture);
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (plan.scale != 1.0f)
        glScalef(plan.scale, plan.scale, 1.0f);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
    // Alpha passes on unchanged, except where a unit brings the alpha that counts.
    const bool ownAlpha = plan.step == UnitStep::Base || plan.step == UnitStep::KeepColour;
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    Source(GL_SOURCE0_ALPHA, GL_OPERAND0_ALPHA, ownAlpha ? GL_TEXTURE : GL_PREVIOUS, GL_SRC_ALPHA);
    const GLenum base = GL_TEXTURE0;
    switch (plan.step) {
    case UnitStep::Base:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        Source(GL_SOURCE0_RGB, GL_OPERAND0_RGB, GL_TEXTURE, GL_SRC_COLOR);
        break;
    case UnitStep::Detail:
        DetailColour(plan.function, GL_PREVIOUS, GL_TEXTURE);
        break;
    case UnitStep::ChooseDetail: {
        const float neutral = Neutral(plan.function);
        const GLfloat colour[4] = {neutral, neutral, neutral, 1.0f};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, colour);
        const GLenum secondary =
            plan.other >= 0 ? static_cast<GLenum>(GL_TEXTURE0 + plan.other) : GL_CONSTANT;
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
        Source(GL_SOURCE0_RGB, GL_OPERAND0_RGB, plan.isSecondary ? GL_CONSTANT : GL_TEXTURE,
               GL_SRC_COLOR);
        Source(GL_SOURCE1_RGB, GL_OPERAND1_RGB, plan.isSecondary ? GL_TEXTURE : secondary,
               GL_SRC_COLOR);
        Source(GL_SOURCE2_RGB, GL_OPERAND2_RGB, base, GL_SRC_ALPHA);
        break;
    }
    case UnitStep::DetailOverBase:
        DetailColour(plan.function, base, GL_PREVIOUS);
        break;
    case UnitStep::KeepColour:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        Source(GL_SOURCE0_RGB, GL_OPERAND0_RGB, GL_PREVIOUS, GL_SRC_COLOR);
        break;
    case UnitStep::Light:
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        Source(GL_SOURCE0_RGB, GL_OPERAND0_RGB, GL_PREVIOUS, GL_SRC_COLOR);
        Source(GL_SOURCE1_RGB, GL_OPERAND1_RGB, GL_TEXTURE, GL_SRC_COLOR);
        break;
    }
}

void CTextureUnits::Apply(const LitMaterial& material, const CTextureManager& textures) {
    const int count = static_cast<int>(material.units.size());
    for (int unit = 0; unit < count; ++unit)
        ApplyUnit(unit, material.units[static_cast<size_t>(unit)], textures);
    for (int unit = count; unit <= enabled_; ++unit) {
        if (unit == 0)
            continue;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glDisable(GL_TEXTURE_2D);
    }
    enabled_ = count - 1;
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
}

void CTextureUnits::Finish() {
    for (int unit = enabled_; unit >= 0; --unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_TEXTURE_2D);
    }
    enabled_ = 0;
    glMatrixMode(GL_MODELVIEW);
}

} // namespace vexlan
