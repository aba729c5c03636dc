/*
 * Draws the scene with fixed-function OpenGL. It draws the objects first, then every submesh whose
 * box passes the frustum test in the current render mode. After that come the shaded-wireframe
 * overlay, an Xbox model slot on the Xbox pass, and the pulsing marker. The scoped helpers
 * CSubmeshArrays and CFillOffset switch on client arrays and polygon offset for one draw and
 * switch them off when they go out of scope. When picking, each drawn submesh is named by its
 * index, so a selection hit maps back to submesh k.
 */
#include "bsp/BspRenderer.h"

#include <GL/gl.h>
#include <optional>

#include "bsp/BspManager.h"
#include "objects/ModelManager.h"
#include "objects/ObjectLayer.h"
#include "textures/TextureManager.h"
#include "view/Frustum.h"

namespace vexlan {

namespace rm = rendermode;

namespace {

// The model slot drawn only on the Xbox pass.
constexpr int kXboxModelSlot = 20;

// Vertex (and texture coordinate) arrays straight over the submesh's vertices as read.
class CSubmeshArrays {
public:
    CSubmeshArrays(const Submesh& submesh, bool textured) : textured_(textured) {
        glEnableClientState(GL_VERTEX_ARRAY);
        // Positions are taken as the first three floats of each vertex record, with the submesh's
        // stride. The arrays point into the submesh's bytes, which must stay alive and unchanged
        // until the draw call returns.
        glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(submesh.stride), submesh.vertexBytes.data());
        if (textured) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // Texture coordinates are the two floats at texCoordOffset within each record.
            glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(submesh.stride),
                              submesh.vertexBytes.data() + submesh.texCoordOffset);
        }
    }
    // Switches off only what the constructor switched on.
    ~CSubmeshArrays() {
        if (textured_)
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    CSubmeshArrays(const CSubmeshArrays&) = delete;
    CSubmeshArrays& operator=(const CSubmeshArrays&) = delete;

private:
    bool textured_;
};

// Indices are 16-bit; an empty list issues no draw call.
void DrawIndexed(GLenum primitive, const std::vector<uint16_t>& indices) {
    if (!indices.empty())
        glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT, indices.data());
}

// Minimum x, y, z followed by maximum x, y, z, the layout BoxVisible takes.
void BoxOf(const Submesh& submesh, float box[6]) {
    box[0] = submesh.boxMin.x, box[1] = submesh.boxMin.y, box[2] = submesh.boxMin.z;
    box[3] = submesh.boxMax.x, box[4] = submesh.boxMax.y, box[5] = submesh.boxMax.z;
}

// Fills sit a little behind lines drawn over them, so outlines and mesh edges are never
// half hidden in the fill of their own surface.
class CFillOffset {
public:
    CFillOffset() {
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes filled polygons slightly back in depth so lines drawn at the same depth win the
        // depth test.
        glPolygonOffset(1.0f, 1.0f);
    }
    ~CFillOffset() { glDisable(GL_POLYGON_OFFSET_FILL); }
};

} // namespace

void CBspRenderer::DrawPass(bool picking, bool xbox) {
    if (!drawingEnabled_)
        return;
    objects_.DrawObjects();
    const int count = bsps_.GetSubmeshCount();
    ResetColours();
    // In these modes each submesh gets its own colour. The colour advances before the frustum
    // test, so a submesh keeps the same colour whichever others are culled.
    const bool cycled = renderMode_ == rm::kPoint || renderMode_ == rm::kWireframe || renderMode_ == rm::kShadedWireframe;
    for (int k = 0; k < count; ++k) {
        const Submesh& submesh = bsps_.GetSubmesh(k);
        if (cycled)
            NextColour();
        float box[6];
        BoxOf(submesh, box);
        if (!frustum_.BoxVisible(box))
            continue;
        if (picking)
            glPushName(static_cast<GLuint>(k));
        DrawSubmesh(submesh);
        if (picking)
            glPopName();
    }
    // The grey overlay goes over every submesh, with no frustum test, after all fills are drawn.
    if (renderMode_ == rm::kShadedWireframe) {
        glLineWidth(3.0f);
        glColor3f(0.5f, 0.5f, 0.5f);
        for (int k = 0; k < count; ++k)
            DrawWireframe(bsps_.GetSubmesh(k));
    }
    if (xbox)
        models_.XboxSlot(kXboxModelSlot).Draw(textures_);
    DrawMarker();
}

void CBspRenderer::DrawSubmesh(const Submesh& submesh) {
    // Only the cycled modes colour per submesh; the textured modes set their own colours.
    if (renderMode_ == rm::kPoint || renderMode_ == rm::kWireframe || renderMode_ == rm::kShadedWireframe)
        glColor3f(colour_.x, colour_.y, colour_.z);
    switch (renderMode_) {
    case rm::kPoint: DrawPoints(submesh); break;
    case rm::kWireframe:
        glLineWidth(1.0f);
        DrawWireframe(submesh);
        break;
    // Fill only; its edges come from the overlay in DrawPass.
    case rm::kShadedWireframe: DrawFilled(submesh); break;
    case rm::kTextured: DrawTextured(submesh); break;
    // Textured fill with grey edges two pixels wide on top.
    case rm::kTexturedMesh:
        glLineWidth(2.0f);
        DrawTextured(submesh);
        glColor3f(0.5f, 0.5f, 0.5f);
        DrawWireframe(submesh);
        break;
    default: break;
    }
}

void CBspRenderer::DrawPoints(const Submesh& submesh) {
    CSubmeshArrays arrays(submesh, false);
    DrawIndexed(GL_POINTS, submesh.DrawablePoints());
}

void CBspRenderer::DrawWireframe(const Submesh& submesh) {
    CSubmeshArrays arrays(submesh, false);
    DrawIndexed(GL_LINES, submesh.DrawableEdges());
}

void CBspRenderer::DrawFilled(const Submesh& submesh) {
    CFillOffset offset;
    CSubmeshArrays arrays(submesh, false);
    DrawIndexed(GL_TRIANGLES, submesh.DrawableTriangles());
}

void CBspRenderer::DrawTextured(const Submesh& submesh) {
    textures_.Bind(submesh.textureIndex);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    {
        // Only "Textured Mesh" draws edges over the fill, so only it needs the fill set back.
        std::optional<CFillOffset> offset;
        if (renderMode_ == rm::kTexturedMesh)
            offset.emplace();
        CSubmeshArrays arrays(submesh, true);
        DrawIndexed(GL_TRIANGLES, submesh.DrawableTriangles());
    }
    glDisable(GL_TEXTURE_2D);
}

void CBspRenderer::DrawMarker() {
    glPointSize(5.0f);
    // A 20-frame cycle: green rises from 0 to 0.9 over pulses 0–9, then falls from 1.0 at pulse 10
    // to 0.1 at pulse 19. Each call advances it by one.
    if (pulse_ >= 20)
        pulse_ = 0;
    const float c = static_cast<float>(pulse_);
    glColor3f(0, pulse_ < 10 ? c * 0.1f : 1.0f - (c - 10) * 0.1f, 0);
    ++pulse_;
    glBegin(GL_POINTS);
    glVertex3f(marker_.x, marker_.y, marker_.z);
    glEnd();
    // Put back so later point draws are not enlarged.
    glPointSize(1.0f);
}

} // namespace vexlan
