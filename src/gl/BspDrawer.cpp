#include "gl/BspDrawer.h"

#include "gl/GlCore.h"
#include "gl/GlState.h"

namespace vexlan {

namespace {

void BoxOf(const Submesh& submesh, float box[6]) {
    box[0] = submesh.boxMin.x, box[1] = submesh.boxMin.y, box[2] = submesh.boxMin.z;
    box[3] = submesh.boxMax.x, box[4] = submesh.boxMax.y, box[5] = submesh.boxMax.z;
}

void UseColour(const CGlslProgram& program, const FrameView& view, Vector3 colour) {
    program.Set("uMvp", view.viewProjection);
    program.Set("uColour", colour);
    program.Set("uShaded", 0);
}

} // namespace

Vector3 IdColour(int index) {
    const uint32_t id = static_cast<uint32_t>(index) + 1;
    return {static_cast<float>(id & 0xFF) / 255.0f, static_cast<float>(id >> 8 & 0xFF) / 255.0f,
            static_cast<float>(id >> 16 & 0xFF) / 255.0f};
}

int IdOfPixel(const uint8_t rgba[4]) {
    const uint32_t id = uint32_t{rgba[0]} | uint32_t{rgba[1]} << 8 | uint32_t{rgba[2]} << 16;
    return static_cast<int>(id) - 1;
}

const CBspGeometry* CBspDrawer::Prepare() {
    const CBsp* bsp = Shown();
    shownGeometry_ = bsp != nullptr ? &geometry_.Of(document_.ShownBsp(), *bsp) : nullptr;
    if (shownGeometry_ != nullptr && shownGeometry_->SubmeshCount() != bsp->SubmeshCount())
        shownGeometry_ = nullptr;
    return shownGeometry_;
}

void CBspDrawer::MapReplaced() {
    plannedFor_.reset();
    plans_.clear();
    toldBsps_.clear();
    toldMap_ = false;
}

bool CBspDrawer::SubmeshVisible(const FrameView& view, const Submesh& submesh) const {
    float box[6];
    BoxOf(submesh, box);
    return view.BoxVisible(box);
}

void CBspDrawer::DrawRangesSeen(const FrameView& view, uint32_t primitive,
                                const std::vector<ClusterRange>& ranges, int32_t baseVertex) const {
    DrawRanges(
        primitive, ranges, baseVertex, [&view](int cluster) { return view.Sees(cluster); },
        [&view](const float* box) { return view.BoxVisible(box); });
}

void CBspDrawer::Draw(const FrameView& view, RenderMode mode) {
    colours_.Reset();
    const CBspGeometry* geometry = Prepare();
    if (geometry == nullptr || !IsListedMode(static_cast<int>(mode)) || mode == RenderMode::Lit)
        return;
    const CBsp& bsp = *Shown();
    const int count = bsp.SubmeshCount();
    geometry->Bind();
    const bool cycled = mode == RenderMode::Point || mode == RenderMode::Wireframe ||
                        mode == RenderMode::ShadedWireframe;
    const CTextureManager& textures = document_.Map().Textures();
    glActiveTexture(GL_TEXTURE0);
    for (int k = 0; k < count; ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        if (cycled)
            colours_.Next(); // also for a submesh culled: its colour does not depend on the view
        if (!SubmeshVisible(view, submesh))
            continue;
        const SubmeshRanges& ranges = geometry->Of(k);
        switch (mode) {
        case RenderMode::Point:
            UseColour(programs_.Colour(), view, colours_.Current());
            DrawRangesSeen(view, GL_POINTS, ranges.points, ranges.baseVertex);
            break;
        case RenderMode::Wireframe:
            UseColour(programs_.Colour(), view, colours_.Current());
            glLineWidth(1.0f);
            DrawRangesSeen(view, GL_LINES, ranges.edges, ranges.baseVertex);
            break;
        case RenderMode::ShadedWireframe: {
            UseColour(programs_.Colour(), view, colours_.Current());
            CFillOffset offset;
            DrawRangesSeen(view, GL_TRIANGLES, ranges.triangles, ranges.baseVertex);
            break;
        }
        default: {
            if (mode == RenderMode::TexturedMesh)
                glLineWidth(2.0f);
            const CGlslProgram& program = programs_.Textured();
            program.Set("uMvp", view.viewProjection);
            program.Set("uTexScale", 1.0f, 1.0f);
            textures.Bind(submesh.textureIndex);
            {
                // Only "Textured Mesh" draws edges over the fill, so only it sets the fill back.
                std::optional<CFillOffset> offset;
                if (mode == RenderMode::TexturedMesh)
                    offset.emplace();
                DrawRangesSeen(view, GL_TRIANGLES, ranges.triangles, ranges.baseVertex);
            }
            if (mode == RenderMode::TexturedMesh) {
                UseColour(programs_.Colour(), view, {0.5f, 0.5f, 0.5f});
                DrawRangesSeen(view, GL_LINES, ranges.edges, ranges.baseVertex);
            }
            break;
        }
        }
    }
    if (mode == RenderMode::ShadedWireframe) {
        // Every submesh gets its thick grey outline, whatever the frustum says.
        glLineWidth(3.0f);
        UseColour(programs_.Colour(), view, {0.5f, 0.5f, 0.5f});
        for (int k = 0; k < count; ++k) {
            const SubmeshRanges& ranges = geometry->Of(k);
            DrawRanges(
                GL_LINES, ranges.edges, ranges.baseVertex,
                [&view](int cluster) { return view.Sees(cluster); },
                [](const float*) { return true; });
        }
    }
    glBindVertexArray(0);
}

void CBspDrawer::DrawIds(const FrameView& view, RenderMode mode) {
    const CBspGeometry* geometry = Prepare();
    if (geometry == nullptr || !IsListedMode(static_cast<int>(mode)))
        return;
    const CBsp& bsp = *Shown();
    geometry->Bind();
    const CGlslProgram& program = programs_.Colour();
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        if (!SubmeshVisible(view, submesh))
            continue;
        const SubmeshRanges& ranges = geometry->Of(k);
        UseColour(program, view, IdColour(k));
        if (mode == RenderMode::Point) {
            DrawRangesSeen(view, GL_POINTS, ranges.points, ranges.baseVertex);
        } else if (mode == RenderMode::Wireframe) {
            glLineWidth(1.0f);
            DrawRangesSeen(view, GL_LINES, ranges.edges, ranges.baseVertex);
        } else {
            DrawRangesSeen(view, GL_TRIANGLES, ranges.triangles, ranges.baseVertex);
        }
    }
    glBindVertexArray(0);
}

void CBspDrawer::DrawOutline(const FrameView& view, int k) {
    const CBsp* bsp = Shown();
    const CBspGeometry* geometry = Prepare();
    if (bsp == nullptr || geometry == nullptr || k < 0 || k >= bsp->SubmeshCount())
        return;
    CNoDepth overEverything(true);
    glLineWidth(2.0f);
    geometry->Bind();
    UseColour(programs_.Colour(), view, {1, 1, 0});
    const SubmeshRanges& ranges = geometry->Of(k);
    DrawAllRanges(GL_LINES, ranges.edges, ranges.baseVertex);
    glBindVertexArray(0);
}

// Plans every submesh of the shown BSP once per map and BSP shown.
void CBspDrawer::PlanLit(const CBsp& bsp) {
    const int shown = document_.ShownBsp();
    if (plannedFor_ == shown && plans_.size() == static_cast<size_t>(bsp.SubmeshCount()))
        return;
    const CLoadedMap& map = document_.Map();
    const BspLighting& lighting = map.Lighting().Of(shown);
    plans_.clear();
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        const SubmeshLight light = static_cast<size_t>(k) < lighting.submeshes.size()
                                       ? lighting.submeshes[static_cast<size_t>(k)]
                                       : SubmeshLight{};
        plans_.push_back(
            PlanBspMaterial(map.Shaders().Find(submesh.ShaderId()), submesh.textureIndex, light));
    }
    plannedFor_ = shown;
}

// What keeps the map or the shown BSP from being drawn lit, said the first time it is drawn so.
void CBspDrawer::TellOnce() {
    const CLevelLighting& lighting = document_.Map().Lighting();
    if (!toldMap_) {
        toldMap_ = true;
        for (const LogLine& note : lighting.MapNotes())
            log_.Print(note.text, note.tone);
    }
    if (toldBsps_.insert(document_.ShownBsp()).second) {
        for (const LogLine& note : lighting.Of(document_.ShownBsp()).notes)
            log_.Print(note.text, note.tone);
    }
}

void CBspDrawer::DrawLit(const FrameView& view, CTransparentQueue& transparent) {
    const CBspGeometry* geometry = Prepare();
    if (geometry == nullptr)
        return;
    const CBsp& bsp = *Shown();
    PlanLit(bsp);
    TellOnce();
    for (int k = 0; k < bsp.SubmeshCount(); ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        if (!SubmeshVisible(view, submesh))
            continue;
        const LitMaterial& material = plans_[static_cast<size_t>(k)];
        if (material.Transparent()) {
            const Vector3 away = (submesh.boxMin + submesh.boxMax) * 0.5f - view.eye;
            transparent.Add(Dot(away, away), [this, &view, k, &material] {
                CBlending blending(material.blending);
                DrawLitSubmesh(view, k, material);
            });
            continue;
        }
        DrawLitSubmesh(view, k, material);
    }
    glBindVertexArray(0);
}

void CBspDrawer::BindLitMaps(const LitMaterial& material) const {
    const CTextureManager& textures = document_.Map().Textures();
    const auto bind = [&textures](int unit, const ShaderMap& map) {
        if (!map.Present())
            return;
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        textures.Bind(map.texture);
    };
    bind(kPrimaryDetailUnit, material.primary);
    bind(kSecondaryDetailUnit, material.secondary);
    bind(kMicroDetailUnit, material.micro);
    bind(kBumpUnit, material.bump);
    if (material.lightmap) {
        glActiveTexture(GL_TEXTURE0 + kLightmapUnit);
        textures.BindLightmap(material.lightmapEntry, material.lightmapRecord);
    }
    glActiveTexture(GL_TEXTURE0 + kBaseUnit);
    textures.Bind(material.base);
}

void CBspDrawer::DrawLitSubmesh(const FrameView& view, int k, const LitMaterial& material) {
    const SubmeshRanges& ranges = shownGeometry_->Of(k);
    if (material.asTextured) {
        const CGlslProgram& program = programs_.Textured();
        program.Set("uMvp", view.viewProjection);
        program.Set("uTexScale", 1.0f, 1.0f);
        glActiveTexture(GL_TEXTURE0);
        document_.Map().Textures().Bind(material.base);
        shownGeometry_->Bind();
        DrawRangesSeen(view, GL_TRIANGLES, ranges.triangles, ranges.baseVertex);
        return;
    }
    const CGlslProgram& program = programs_.LitLevel(material.Features());
    program.Set("uMvp", view.viewProjection);
    program.Set("uPrimaryScale", material.primary.scale);
    program.Set("uSecondaryScale", material.secondary.scale);
    program.Set("uMicroScale", material.micro.scale);
    program.Set("uBumpScale", material.bump.scale);
    BindLitMaps(material);
    shownGeometry_->Bind();
    DrawRangesSeen(view, GL_TRIANGLES, ranges.triangles, ranges.baseVertex);
}

} // namespace vexlan
