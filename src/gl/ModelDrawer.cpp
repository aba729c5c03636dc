#include "gl/ModelDrawer.h"

#include "gl/GlCore.h"
#include "gl/GlState.h"

namespace vexlan {

namespace {

// The texture of a group's shader; false when the group names no shader (or it has none yet).
bool GroupTexture(const CModel& model, const ModelGroup& group, uint32_t& texture) {
    const auto shader = static_cast<size_t>(group.shaderIndex);
    if (group.shaderIndex < 0 || shader >= model.TextureIndices().size())
        return false;
    texture = model.TextureIndices()[shader];
    return true;
}

} // namespace

Matrix4 BoxMatrix(const float bounds[6]) {
    return Multiply(
        TranslationMatrix({bounds[0], bounds[1], bounds[2]}),
        ScaleMatrix({bounds[3] - bounds[0], bounds[4] - bounds[1], bounds[5] - bounds[2]}));
}

void CModelDrawer::Draw(const FrameView& view, const CModel& model, const Matrix4& world) {
    const CModelGeometry& geometry = geometry_.Of(model);
    const CGlslProgram& program = programs_.Textured();
    program.Set("uMvp", Multiply(view.viewProjection, world));
    program.Set("uTexScale", model.UScale(), model.VScale());
    glActiveTexture(GL_TEXTURE0);
    geometry.Bind();
    const CTextureManager& textures = document_.Map().Textures();
    for (const ModelGroup& group : geometry.Groups()) {
        // A part whose shader index names no shader binds nothing.
        uint32_t texture = 0;
        if (GroupTexture(model, group, texture))
            textures.Bind(texture);
        CModelGeometry::Draw(group);
    }
    glBindVertexArray(0);
}

void CModelDrawer::DrawFlat(const FrameView& view, const CModel& model, const Matrix4& world,
                            Vector3 colour) {
    const CModelGeometry& geometry = geometry_.Of(model);
    const CGlslProgram& program = programs_.Colour();
    program.Set("uMvp", Multiply(view.viewProjection, world));
    program.Set("uColour", colour);
    program.Set("uShaded", 0);
    geometry.Bind();
    for (const ModelGroup& group : geometry.Groups())
        CModelGeometry::Draw(group);
    glBindVertexArray(0);
}

const std::vector<LitModelMaterial>& CModelDrawer::PlansOf(const CModel& model,
                                                           const CModelGeometry& geometry) {
    auto [found, added] = plans_.try_emplace(&model);
    if (added) {
        const CLoadedMap& map = document_.Map();
        for (const ModelGroup& group : geometry.Groups()) {
            uint32_t texture = 0;
            const bool named = GroupTexture(model, group, texture);
            const ShaderLayers* layers =
                named ? map.Shaders().Find(model.Shaders()[static_cast<size_t>(group.shaderIndex)])
                      : nullptr;
            found->second.push_back(PlanModelPart(layers, texture, named));
        }
    }
    return found->second;
}

const CGlslProgram& CModelDrawer::UseLitGroup(const Matrix4& mvp, bool instanced,
                                              const CModel& model,
                                              const LitModelMaterial& material) {
    const CGlslProgram& program = programs_.LitModel(material.Features(), instanced);
    program.Set(instanced ? "uViewProjection" : "uMvp", mvp);
    program.Set("uTexScale", model.UScale() * material.uScale, model.VScale() * material.vScale);
    program.Set("uDetailScale", material.detail.scale, material.detailVScale);
    const CTextureManager& textures = document_.Map().Textures();
    if (material.detail.Present()) {
        glActiveTexture(GL_TEXTURE0 + kModelDetailUnit);
        textures.Bind(material.detail.texture);
    }
    glActiveTexture(GL_TEXTURE0 + kBaseUnit);
    if (material.bound)
        textures.Bind(material.base);
    return program;
}

void CModelDrawer::DrawLitGroup(const Matrix4& mvp, const CModel& model,
                                const CModelGeometry& geometry, const ModelGroup& group,
                                const LitModelMaterial& material) {
    UseLitGroup(mvp, false, model, material);
    geometry.Bind();
    CModelGeometry::Draw(group);
}

void CModelDrawer::DrawInstanced(const FrameView& view, const CModel& model,
                                 const CInstanceBuffer& instances, size_t first, size_t count) {
    const CModelGeometry& geometry = geometry_.Of(model);
    const CGlslProgram& program = programs_.Textured(true);
    program.Set("uViewProjection", view.viewProjection);
    program.Set("uTexScale", model.UScale(), model.VScale());
    glActiveTexture(GL_TEXTURE0);
    geometry.Bind();
    instances.Attach(first);
    const CTextureManager& textures = document_.Map().Textures();
    for (const ModelGroup& group : geometry.Groups()) {
        uint32_t texture = 0;
        if (GroupTexture(model, group, texture))
            textures.Bind(texture);
        CModelGeometry::Draw(group, static_cast<int>(count));
    }
    CInstanceBuffer::Detach();
    glBindVertexArray(0);
}

void CModelDrawer::DrawLitInstanced(const FrameView& view, const CModel& model,
                                    const CInstanceBuffer& instances, size_t first,
                                    const std::vector<Matrix4>& worlds,
                                    CTransparentQueue& transparent) {
    const CModelGeometry& geometry = geometry_.Of(model);
    const std::vector<LitModelMaterial>& plans = PlansOf(model, geometry);
    for (size_t g = 0; g < geometry.Groups().size(); ++g) {
        const LitModelMaterial& material = plans[g];
        const ModelGroup& group = geometry.Groups()[g];
        if (!material.Transparent()) {
            UseLitGroup(view.viewProjection, true, model, material);
            geometry.Bind();
            instances.Attach(first);
            CModelGeometry::Draw(group, static_cast<int>(worlds.size()));
            CInstanceBuffer::Detach();
            continue;
        }
        for (const Matrix4& world : worlds) {
            const Matrix4 mvp = Multiply(view.viewProjection, world);
            const Vector3 away = TransformPoint(world, group.centre) - view.eye;
            transparent.Add(Dot(away, away), [this, mvp, &model, &geometry, &group, &material] {
                CBlending blending(material.blending);
                DrawLitGroup(mvp, model, geometry, group, material);
            });
        }
    }
    glBindVertexArray(0);
}

void CModelDrawer::DrawLit(const FrameView& view, const CModel& model, const Matrix4& world,
                           CTransparentQueue* transparent) {
    const CModelGeometry& geometry = geometry_.Of(model);
    const std::vector<LitModelMaterial>& plans = PlansOf(model, geometry);
    const Matrix4 mvp = Multiply(view.viewProjection, world);
    std::vector<size_t> later;
    for (size_t g = 0; g < geometry.Groups().size(); ++g) {
        const LitModelMaterial& material = plans[g];
        if (!material.Transparent()) {
            DrawLitGroup(mvp, model, geometry, geometry.Groups()[g], material);
            continue;
        }
        if (transparent == nullptr) {
            later.push_back(g);
            continue;
        }
        const Vector3 away = TransformPoint(world, geometry.Groups()[g].centre) - view.eye;
        transparent->Add(Dot(away, away), [this, mvp, &model, &geometry, g, &material] {
            CBlending blending(material.blending);
            DrawLitGroup(mvp, model, geometry, geometry.Groups()[g], material);
        });
    }
    for (size_t g : later) {
        CBlending blending(plans[g].blending);
        DrawLitGroup(mvp, model, geometry, geometry.Groups()[g], plans[g]);
    }
    glBindVertexArray(0);
}

void CModelDrawer::DrawBox(const FrameView& view, const CModel& model, const Matrix4& world,
                           Vector3 colour) {
    float bounds[6];
    model.GetBounds(bounds);
    glLineWidth(1.0f);
    const CGlslProgram& program = programs_.Colour();
    program.Set("uMvp", Multiply(Multiply(view.viewProjection, world), BoxMatrix(bounds)));
    program.Set("uColour", colour);
    program.Set("uShaded", 0);
    shapes_.Bind();
    shapes_.DrawBoxEdges();
    glBindVertexArray(0);
}

void CModelDrawer::DrawSolidBox(const FrameView& view, const CModel& model, const Matrix4& world,
                                Vector3 colour, bool shaded) {
    float bounds[6];
    model.GetBounds(bounds);
    const CGlslProgram& program = programs_.Colour();
    program.Set("uMvp", Multiply(Multiply(view.viewProjection, world), BoxMatrix(bounds)));
    program.Set("uColour", colour);
    program.Set("uShaded", shaded ? 1 : 0);
    program.Set("uFaceShades", Vector3{0.8f, 0.6f, 0.4f});
    shapes_.Bind();
    shapes_.DrawBoxFaces();
    glBindVertexArray(0);
}

} // namespace vexlan
