/*
 * Draws models with immediate-mode GL calls and bounding boxes in wire or solid form. Draw gives
 * each model-and-mode pair a slot in lists_, and it passes a callback that sends the geometry,
 * either textured in white or lit in an opaque pass and a transparent pass. A change of key clears
 * the slot numbering.
 */
#include "gl/ModelDrawer.h"

#include <GL/gl.h>

#include "gl/LitMaterial.h"

namespace vexlan {

namespace {

// A box corner written as three digits for x, y, z: 0 the minimum, 1 the maximum.
void Corner(const float bounds[6], int digits) {
    // Corner 101 picks x maximum (bounds[3]), y minimum (bounds[1]) and z maximum (bounds[5]); the
    // first three bounds are the minima.
    glVertex3f(bounds[(digits / 100) % 10 ? 3 : 0], bounds[(digits / 10) % 10 ? 4 : 1],
               bounds[digits % 10 ? 5 : 2]);
}

// A part's strip in white, with its texture coordinates scaled as the model says.
void SendStrip(const CModel& model, const ModelPart& part) {
    glBegin(GL_TRIANGLE_STRIP);
    glColor3f(1, 1, 1);
    for (size_t k = 0; k < part.strip.size(); ++k) {
        const ModelVertex v = part.Vertex(part.strip[k]);
        // Each texture coordinate is multiplied by the model's own u and v scales.
        glTexCoord2f(v.u * model.UScale(), v.v * model.VScale());
        glVertex3f(v.x, v.y, v.z);
    }
    glEnd();
}

} // namespace

// When the key changes, the slot map is cleared, so numbering starts again from zero. try_emplace
// gives a new (model, lit) pair the next index, so the third new pair gets 2, and a pair already
// seen keeps its index.
void CModelDrawer::Draw(const CModel& model, bool lit) const {
    // The lists hold texture names and the models' geometry as loaded.
    const uint64_t key = maps_;
    if (key != key_)
        slots_.clear();
    key_ = key;
    lists_.Prepare(key);
    const size_t slot = slots_.try_emplace({&model, lit}, slots_.size()).first->second;
    lists_.Call(slot, [this, &model, lit] { lit ? SendLit(model) : Send(model); });
}

// Opaque parts first, cut by their alpha where their shader says; then the transparent ones,
// blended, writing no depth.
void CModelDrawer::SendLit(const CModel& model) const {
    const CLoadedMap& map = document_.Map();
    // Both passes walk every part, and each part is drawn only in the pass that matches its
    // transparency, so opaque parts always come first.
    for (const bool transparentPass : {false, true}) {
        glEnable(GL_TEXTURE_2D);
        for (const std::vector<ModelPart>& geometry : model.Geometries()) {
            for (const ModelPart& part : geometry) {
                if (!part.StripInRange())
                    continue;
                uint32_t texture = 0;
                const bool named = model.PartTexture(part, texture);
                const ShaderLayers* layers =
                    named
                        ? map.Shaders().Find(model.Shaders()[static_cast<size_t>(part.shaderIndex)])
                        : nullptr;
                const LitMaterial material = PlanModelPart(layers, texture);
                if (material.Transparent() != transparentPass)
                    continue;
                if (named)
                    map.Textures().Bind(material.units.front().texture);
                if (material.alphaTest) {
                    glEnable(GL_ALPHA_TEST);
                    glAlphaFunc(GL_GEQUAL, 0.5f);
                }
                if (transparentPass) {
                    glEnable(GL_BLEND);
                    glDepthMask(GL_FALSE);
                    if (material.blending == Blending::Additive)
                        glBlendFunc(GL_ONE, GL_ONE);
                    else
                        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                }
                SendStrip(model, part);
                // The alpha test is switched off after each strip so it cannot carry over to the
                // next part.
                glDisable(GL_ALPHA_TEST);
                if (transparentPass) {
                    // Depth writes and blending are restored after each transparent strip.
                    glDepthMask(GL_TRUE);
                    glDisable(GL_BLEND);
                }
            }
        }
        glDisable(GL_TEXTURE_2D);
    }
}

void CModelDrawer::Send(const CModel& model) const {
    for (const std::vector<ModelPart>& geometry : model.Geometries()) {
        glEnable(GL_TEXTURE_2D);
        for (const ModelPart& part : geometry) {
            // A strip that reaches past its vertices is broken data; it is left out whole.
            if (!part.StripInRange())
                continue;
            uint32_t texture = 0;
            if (model.PartTexture(part, texture))
                document_.Map().Textures().Bind(texture);
            SendStrip(model, part);
        }
        glDisable(GL_TEXTURE_2D);
    }
}

void CModelDrawer::DrawBox(const CModel& model, Vector3 colour) const {
    // The strip traces the z-minimum face, climbs to trace the z-maximum face, then walks the
    // remaining vertical edges. Every one of the twelve edges gets drawn, some of them twice.
    static constexpr int kStrip[] = {0,  100, 110, 10, 0,   1,   101, 111,
                                     11, 1,   11,  10, 110, 111, 101, 100};
    glLineWidth(1.0f);
    glColor3f(colour.x, colour.y, colour.z);
    float bounds[6];
    model.GetBounds(bounds);
    glBegin(GL_LINE_STRIP);
    for (int corner : kStrip)
        Corner(bounds, corner);
    glEnd();
}

void CModelDrawer::DrawSolidBox(const CModel& model, Vector3 colour) const {
    // Opposite faces share a shade: x faces 0.8, y faces 0.6, z faces 0.4. A colour of (1, 0.5, 0)
    // on a y face becomes (0.6, 0.3, 0).
    static constexpr struct {
        float factor;
        int corners[4];
    } kFaces[] = {{0.8f, {0, 10, 11, 1}},    {0.8f, {111, 110, 100, 101}},
                  {0.6f, {0, 100, 101, 1}},  {0.6f, {111, 110, 10, 11}},
                  {0.4f, {0, 100, 110, 10}}, {0.4f, {111, 101, 1, 11}}};
    float bounds[6];
    model.GetBounds(bounds);
    glBegin(GL_QUADS);
    for (const auto& face : kFaces) {
        glColor3f(colour.x * face.factor, colour.y * face.factor, colour.z * face.factor);
        for (int corner : face.corners)
            Corner(bounds, corner);
    }
    glEnd();
}

} // namespace vexlan
