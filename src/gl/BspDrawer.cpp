/*
 * Draws the shown BSP's submeshes with fixed-function OpenGL, either in one of the plain render
 * modes or lit. Each kind of drawing of each submesh goes through lists_ under its own slot
 * (SlotOf), and Prepare keys those slots to geometry_ and the shown BSP. DocumentChanged advances
 * maps_ and geometry_, which key both Prepare and the lit plans. Small classes set GL state in
 * their constructors and undo it in their destructors, so the state is restored when they leave
 * scope. DrawLit plans the materials once per key, then draws opaque submeshes first and
 * transparent ones from far to near.
 */
#include "gl/BspDrawer.h"

#include <GL/gl.h>
#include <algorithm>
#include <optional>
#include <span>

namespace vexlan {

namespace {

// Vertex (and texture coordinate) arrays straight over the submesh's vertices as read.
class CSubmeshArrays {
public:
    // Positions are three floats at the start of each interleaved vertex, and texture coordinates
    // are two floats at texCoordOffset in the same vertex. Both use submesh.stride and point into
    // vertexBytes.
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
    // textured_ makes the destructor disable the texture coordinate array only when the
    // constructor enabled it.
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

// The arrays of a lit submesh: positions, and for each texture unit the base or the lightmap
// coordinates it samples with.
class CLitArrays {
public:
    // glClientActiveTexture picks which unit's coordinate array the next calls set. Lightmap
    // coordinates come from the separate lightmapVertexBytes with the fixed stride
    // kLightmapVertexSize.
    CLitArrays(const Submesh& submesh, const LitMaterial& material)
        : units_(static_cast<int>(material.units.size())) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, static_cast<GLsizei>(submesh.stride),
                        submesh.vertexBytes.data());
        for (int unit = 0; unit < units_; ++unit) {
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            if (material.units[static_cast<size_t>(unit)].lightmapCoordinates)
                glTexCoordPointer(2, GL_FLOAT, kLightmapVertexSize,
                                  submesh.lightmapVertexBytes.data() + kLightmapTexCoordOffset);
            else
                glTexCoordPointer(2, GL_FLOAT, static_cast<GLsizei>(submesh.stride),
                                  submesh.vertexBytes.data() + submesh.texCoordOffset);
        }
    }
    ~CLitArrays() {
        // The loop walks down to unit 0, so after it later client-state calls act on unit 0 again.
        for (int unit = units_ - 1; unit >= 0; --unit) {
            glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    CLitArrays(const CLitArrays&) = delete;
    CLitArrays& operator=(const CLitArrays&) = delete;

private:
    int units_;
};

// Blending as a transparent shader asks: colour added to what lies behind, or mixed by alpha;
// the surface hides nothing behind it.
class CBlending {
public:
    // Additive blending adds the source colour to the destination. Otherwise source alpha mixes
    // the two. Depth writes are off while the object lives, and the destructor turns them back on.
    explicit CBlending(Blending blending) {
        glEnable(GL_BLEND);
        if (blending == Blending::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    ~CBlending() {
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    CBlending(const CBlending&) = delete;
    CBlending& operator=(const CBlending&) = delete;
};

// Fragments whose alpha is under one half are cut.
class CAlphaCut {
public:
    // on_ makes the destructor disable alpha testing only when the constructor enabled it.
    explicit CAlphaCut(bool on) : on_(on) {
        if (on_) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_GEQUAL, 0.5f);
        }
    }
    ~CAlphaCut() {
        if (on_)
            glDisable(GL_ALPHA_TEST);
    }
    CAlphaCut(const CAlphaCut&) = delete;
    CAlphaCut& operator=(const CAlphaCut&) = delete;

private:
    bool on_;
};

// An empty span makes no draw call at all.
void DrawIndexed(GLenum primitive, std::span<const uint16_t> indices) {
    if (!indices.empty())
        glDrawElements(primitive, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_SHORT,
                       indices.data());
}

void BoxOf(const Submesh& submesh, float box[6]) {
    box[0] = submesh.boxMin.x, box[1] = submesh.boxMin.y, box[2] = submesh.boxMin.z;
    box[3] = submesh.boxMax.x, box[4] = submesh.boxMax.y, box[5] = submesh.boxMax.z;
}

// Each submesh owns perSubmesh consecutive slots. With four kinds per submesh, kind 2 of submesh 3
// is slot 3*4+2 = 14.
size_t SlotOf(int k, size_t kind, size_t perSubmesh) {
    return static_cast<size_t>(k) * perSubmesh + kind;
}

// Fills sit a little behind lines drawn over them, so outlines and mesh edges are never
// half hidden in the fill of their own surface.
class CFillOffset {
public:
    // Filled polygons are pushed back in depth by a slope factor and a constant of one each, and
    // the destructor turns this off again.
    CFillOffset() {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.0f, 1.0f);
    }
    ~CFillOffset() { glDisable(GL_POLYGON_OFFSET_FILL); }
};

} // namespace

// A replaced map advances both counters. Reshaped vertices advance only geometry_, so lit plans
// keyed on maps_ stay valid when vertices move.
void CBspDrawer::DocumentChanged(const DocumentChange& change) {
    if (change.MapReplaced())
        ++maps_;
    if (change.MapReplaced() || !change.reshaped.empty())
        ++geometry_;
}

// The lists hold the shown BSP's vertices as they are: a new load, moved vertices or another BSP
// builds them again.
void CBspDrawer::Prepare() {
    // The key is geometry_ shifted 20 bits left, combined by XOR with the shown BSP: geometry_ 2
    // and BSP 1 give 0x200001. A change in either value gives a new key.
    lists_.Prepare(geometry_ << 20 ^ static_cast<uint64_t>(document_.ShownBsp()));
}

void CBspDrawer::Draw(RenderMode mode, bool picking) {
    const CBsp* bsp = Shown();
    // With no BSP the count is zero and both loops are skipped, but Prepare still runs.
    const int count = bsp != nullptr ? bsp->SubmeshCount() : 0;
    Prepare();
    colours_.Reset();
    // Draw treats Lit as Textured, and lit drawing goes through DrawLit instead.
    if (mode == RenderMode::Lit)
        mode = RenderMode::Textured;
    // Cycled modes give each submesh its own colour. Next runs before the frustum test, so a
    // submesh keeps the same colour whether or not earlier ones are culled.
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
        // Picking names each submesh by its index k on the GL name stack, so a hit reports the
        // submesh number.
        if (picking)
            glPushName(static_cast<GLuint>(k));
        DrawSubmesh(k, submesh, mode);
        if (picking)
            glPopName();
    }
    // After all fills are drawn, the edges of every submesh, culled or not, go over them in grey
    // at width 3.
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
    // The enable, line and current-colour state is saved and restored around the outline. With
    // depth testing off, the outline shows through whatever lies in front.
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
    case RenderMode::Lit:
        break; // drawn by DrawLit
    }
}

// Plans every submesh of the shown BSP once per lists' key (load, BSP shown, GL context).
void CBspDrawer::PlanLit(const CBsp& bsp) {
    // The key uses maps_ rather than geometry_, so moving vertices does not plan again; a new load
    // or another BSP does. A submesh count that differs from plans_ also plans again. The
    // capabilities are read from the current context once and then kept.
    const uint64_t key = maps_ << 20 ^ static_cast<uint64_t>(document_.ShownBsp());
    if (!capabilities_)
        capabilities_ = LitCapabilities::OfCurrentContext();
    if (plannedFor_ == key && plans_.size() == static_cast<size_t>(bsp.SubmeshCount()))
        return;
    const CLoadedMap& map = document_.Map();
    const BspLighting& lighting = map.Lighting().Of(document_.ShownBsp());
    plans_.clear();
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        // A submesh beyond the lighting's list is planned with a default SubmeshLight.
        const SubmeshLight light = static_cast<size_t>(k) < lighting.submeshes.size()
                                       ? lighting.submeshes[static_cast<size_t>(k)]
                                       : SubmeshLight{};
        plans_.push_back(PlanBspMaterial(map.Shaders().Find(submesh.ShaderId()),
                                         submesh.textureIndex, light, *capabilities_));
    }
    plannedFor_ = key;
}

// What keeps the map or the shown BSP from being drawn lit, said the first time it is drawn so.
void CBspDrawer::TellOnce() {
    // toldFor_ records the load the notes were given for. A new load clears the record, so its map
    // and BSP notes are printed again.
    if (toldFor_ != maps_) {
        toldFor_ = maps_;
        toldBsps_.clear();
        toldMap_ = false;
    }
    const CLevelLighting& lighting = document_.Map().Lighting();
    if (!toldMap_) {
        toldMap_ = true;
        // This note is printed only when the capabilities are known and lack combining texture
        // units.
        if (capabilities_ && !capabilities_->combine)
            log_.Print("Lit mode: this OpenGL has no texture units that combine (OpenGL 1.3), so "
                       "the level is drawn as in Textured mode.\n",
                       Tone::Failure);
        for (const LogLine& note : lighting.MapNotes())
            log_.Print(note.text, note.tone);
    }
    // insert reports true only the first time this BSP is shown during the current load.
    if (toldBsps_.insert(document_.ShownBsp()).second) {
        for (const LogLine& note : lighting.Of(document_.ShownBsp()).notes)
            log_.Print(note.text, note.tone);
    }
}

void CBspDrawer::DrawLit(Vector3 eye) {
    const CBsp* bsp = Shown();
    Prepare();
    if (bsp == nullptr)
        return;
    PlanLit(*bsp);
    TellOnce();
    const CTextureManager& textures = document_.Map().Textures();
    std::vector<std::pair<float, int>> transparent; // distance squared, submesh
    glColor3f(1, 1, 1);
    for (int k = 0; k < bsp->SubmeshCount(); ++k) {
        const Submesh& submesh = bsp->GetSubmesh(k);
        float box[6];
        BoxOf(submesh, box);
        if (!frustum_.BoxVisible(box))
            continue;
        // plans_ holds one plan per submesh in index order, because PlanLit just ran for this BSP.
        const LitMaterial& material = plans_[static_cast<size_t>(k)];
        if (material.Transparent()) {
            const Vector3 centre = (submesh.boxMin + submesh.boxMax) * 0.5f;
            const Vector3 away = centre - eye;
            // The sort key is the squared distance from the eye to the box centre. A centre at
            // (3,4,0) seen from the origin gives 25.
            transparent.emplace_back(Dot(away, away), k);
            continue;
        }
        units_.Apply(material, textures);
        // The alpha cut lives for one loop pass and ends with that submesh.
        CAlphaCut cut(material.alphaTest);
        DrawLitSubmesh(k, submesh, material);
    }
    // Sorting puts larger distances first, so nearer surfaces blend over farther ones. The stable
    // sort keeps index order for equal distances.
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, k] : transparent) {
        const LitMaterial& material = plans_[static_cast<size_t>(k)];
        units_.Apply(material, textures);
        // These objects are destroyed in reverse order of construction, so the cut ends before
        // blending and depth writes are restored.
        CBlending blending(material.blending);
        CAlphaCut cut(material.alphaTest);
        DrawLitSubmesh(k, bsp->GetSubmesh(k), material);
    }
    // Finish runs once, after both the opaque and the transparent pass.
    units_.Finish();
}

void CBspDrawer::DrawLitSubmesh(int k, const Submesh& submesh, const LitMaterial& material) {
    // The arrays exist only inside the lambda, so client state is set up and cleared around the
    // single draw.
    lists_.Call(SlotOf(k, kLit, kKindsPerSubmesh), [&submesh, &material] {
        CLitArrays arrays(submesh, material);
        DrawIndexed(GL_TRIANGLES, submesh.DrawableTriangles());
    });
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
    // DrawFilled and DrawTextured share this slot. Because texture coordinates are always enabled
    // here, one drawing serves both.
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
    // The texture is bound by the submesh's texture index, and the colour is set to white so an
    // earlier submesh colour does not tint it.
    document_.Map().Textures().Bind(submesh.textureIndex);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    {
        // Only "Textured Mesh" draws edges over the fill, so only it needs the fill set back.
        std::optional<CFillOffset> offset;
        // Only Textured Mesh gets the offset; plain Textured draws no lines over its fill.
        if (mode == RenderMode::TexturedMesh)
            offset.emplace();
        CallTriangles(k, submesh);
    }
    // Texturing is turned off again so the modes drawn after this one use plain colour.
    glDisable(GL_TEXTURE_2D);
}

} // namespace vexlan
