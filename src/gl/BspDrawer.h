#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "common/LogSink.h"
#include "gl/BspGeometry.h"
#include "gl/ColourCycle.h"
#include "gl/FrameView.h"
#include "gl/LitMaterial.h"
#include "gl/Programs.h"
#include "session/Document.h"
#include "view/RenderMode.h"

namespace vexlan {

// The submeshes of the document's shown BSP that the frustum and the clusters seen let through,
// in a render mode; its picking form draws each submesh in its index as an id colour. The Lit
// mode draws the opaque submeshes and hands the transparent ones to the frame's queue; what keeps
// a BSP from being drawn lit is told to `log` once per map and BSP.
class CBspDrawer {
public:
    CBspDrawer(const CDocument& document, ILogSink& log, CPrograms& programs,
               CBspGeometryCache& geometry)
        : document_(document), log_(log), programs_(programs), geometry_(geometry) {}

    // Modes 0 to 4 (Lit is drawn by DrawLit; any other value draws nothing).
    void Draw(const FrameView& view, RenderMode mode);
    // Each drawn submesh in the id colour of its index, by the shapes the mode draws (points,
    // lines or triangles; Lit as Textured).
    void DrawIds(const FrameView& view, RenderMode mode);
    // The Lit mode: opaque submeshes now, transparent ones into `transparent`.
    void DrawLit(const FrameView& view, CTransparentQueue& transparent);
    // The edges of submesh `k` of the shown BSP in bright yellow over everything else, so that
    // a BSP Mesh Info pick shows wherever it lies; nothing for an index outside the BSP.
    void DrawOutline(const FrameView& view, int k);
    const CColourCycle& Colours() const { return colours_; }
    // Another map: the plans of its materials go.
    void MapReplaced();

private:
    const CBsp* Shown() const { return document_.Map().Bsps().GetBsp(document_.ShownBsp()); }
    const CBspGeometry* Prepare();
    void PlanLit(const CBsp& bsp);
    void TellOnce();
    void DrawLitSubmesh(const FrameView& view, int k, const LitMaterial& material);
    void BindLitMaps(const LitMaterial& material) const;
    bool SubmeshVisible(const FrameView& view, const Submesh& submesh) const;
    void DrawRangesSeen(const FrameView& view, uint32_t primitive,
                        const std::vector<ClusterRange>& ranges, int32_t baseVertex) const;

    const CDocument& document_;
    ILogSink& log_;
    CPrograms& programs_;
    CBspGeometryCache& geometry_;
    const CBspGeometry* shownGeometry_ = nullptr;
    CColourCycle colours_;
    std::optional<int> plannedFor_; // the BSP the plans were made for
    std::vector<LitMaterial> plans_;
    std::set<int> toldBsps_;
    bool toldMap_ = false;
};

// An index as an id colour: index + 1 in the red, green and blue bytes (0 is "nothing named").
Vector3 IdColour(int index);
// The index an id colour read back stands for; -1 for nothing named.
int IdOfPixel(const uint8_t rgba[4]);

} // namespace vexlan
