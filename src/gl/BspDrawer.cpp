#include "gl/BspDrawer.h"

#include <GL/gl.h>
#include <optional>
#include <span>

namespace vexlan {

namespace {

// Vertex (and texture coordinate) arrays straight over the submesh's vertices as read.
class CSubmeshArrays {
public:
    CSubmeshArrays(const Submesh& submesh, bool textured) : textured_(textured) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(submesh.stride),
                        submesh.vertexBytes.data());
        if (textured) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(submesh.stride),
                              submesh.vertexBytes.data() + submesh.texCoordOffset);
        }
    }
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

void DrawIndexed(GLenum primitive, std::span<const uint16_t> indices) {
    if (!indices.empty())
        glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                       indices.data());
}

void BoxOf(const Submesh& submesh, float box[6]) {
    box[0] = submesh.boxMin.x, box[1] = submesh.boxMin.y, box[2] = submesh.boxMin.z;
    box[3] = submesh.boxMax.x, box[4] = submesh.boxMax.y, box[5] = submesh.boxMax.z;
}

size_t SlotOf(int k, size_t kind, size_t perSubmesh) {
    return static_cast<size_t>(k) * perSubmesh + kind;
}

// Fills sit a little behind lines drawn over them, so outlines and mesh edges are never
// half hidden in the fill of their own surface.
class CFillOffset {
public:
    CFillOffset() {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
    ~CFillOffset() { glDisable(GL_POLYGON_OFFSET_FILL); }
};

} // namespace

void CBspDrawer::Draw(RenderMode mode, bool picking) {
    const CBsp* bsp = Shown();
    const int count = bsp != nullptr ? bsp->SubmeshCount() : 0;
    // The lists hold the shown BSP's vertices as they are: a new load, moved vertices or another
    // BSP builds them again.
    lists_.Prepare(document_.GeometryRevision() << 20 ^
                   static_cast<uint64_t>(document_.ShownBsp()));
    colours_.Reset();
    const bool cycled = mode == RenderMode::Point || mode == RenderMode::Wireframe ||
                        mode == RenderMode::ShadedWireframe;
    for (int k = 0; k < count; ++k) {
        const Submesh& submesh = bsp->GetSubmesh(k);
        if (cycled)
            colours_.Next();
        float box[6];
        BoxOf(submesh, box);
        if (!frustum_.BoxVisible(box))
            continue;
        if (picking)
            glPushName(static_cast<GLuint>(k));
        DrawSubmesh(k, submesh, mode);
        if (picking)
            glPopName();
    }
    if (mode == RenderMode::ShadedWireframe) {
        glLineWidth(3.0f);
        glColor3f(0.5f, 0.5f, 0.5f);
        for (int k = 0; k < count; ++k)
            DrawWireframe(k, bsp->GetSubmesh(k));
    }
}

void CBspDrawer::DrawOutline(int k) {
    const CBsp* bsp = Shown();
    if (bsp == nullptr || k < 0 || k >= bsp->SubmeshCount())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3f(1, 1, 0);
    DrawWireframe(k, bsp->GetSubmesh(k));
    glPopAttrib();
}

void CBspDrawer::DrawSubmesh(int k, const Submesh& submesh, RenderMode mode) {
    const Vector3 colour = colours_.Current();
    switch (mode) {
    case RenderMode::Point:
        glColor3f(colour.x, colour.y, colour.z);
        DrawPoints(k, submesh);
        break;
    case RenderMode::Wireframe:
        glColor3f(colour.x, colour.y, colour.z);
        glLineWidth(1.0f);
        DrawWireframe(k, submesh);
        break;
    case RenderMode::ShadedWireframe:
        glColor3f(colour.x, colour.y, colour.z);
        DrawFilled(k, submesh);
        break;
    case RenderMode::Textured:
        DrawTextured(k, submesh, mode);
        break;
    case RenderMode::TexturedMesh:
        glLineWidth(2.0f);
        DrawTextured(k, submesh, mode);
        glColor3f(0.5f, 0.5f, 0.5f);
        DrawWireframe(k, submesh);
        break;
    }
}

void CBspDrawer::DrawPoints(int k, const Submesh& submesh) {
    lists_.Call(SlotOf(k, kPoints, kKindsPerSubmesh), [&submesh] {
        CSubmeshArrays arrays(submesh, false);
        DrawIndexed(GL_POINTS, submesh.DrawablePoints());
    });
}

void CBspDrawer::DrawWireframe(int k, const Submesh& submesh) {
    lists_.Call(SlotOf(k, kEdges, kKindsPerSubmesh), [&submesh] {
        CSubmeshArrays arrays(submesh, false);
        DrawIndexed(GL_LINES, submesh.DrawableEdges());
    });
}

// The triangles carry their texture coordinates, which untextured fills leave unused.
void CBspDrawer::CallTriangles(int k, const Submesh& submesh) {
    lists_.Call(SlotOf(k, kTriangles, kKindsPerSubmesh), [&submesh] {
        CSubmeshArrays arrays(submesh, true);
        DrawIndexed(GL_TRIANGLES, submesh.DrawableTriangles());
    });
}

void CBspDrawer::DrawFilled(int k, const Submesh& submesh) {
    CFillOffset offset;
    CallTriangles(k, submesh);
}

void CBspDrawer::DrawTextured(int k, const Submesh& submesh, RenderMode mode) {
    document_.Map().Textures().Bind(submesh.textureIndex);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    {
        // Only "Textured Mesh" draws edges over the fill, so only it needs the fill set back.
        std::optional<CFillOffset> offset;
        if (mode == RenderMode::TexturedMesh)
            offset.emplace();
        CallTriangles(k, submesh);
    }
    glDisable(GL_TEXTURE_2D);
}

} // namespace vexlan
