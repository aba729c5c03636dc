#pragma once

#include <optional>
#include <set>
#include <vector>

#include "common/LogSink.h"
#include "gl/ColourCycle.h"
#include "gl/DisplayLists.h"
#include "gl/LitMaterial.h"
#include "session/Document.h"
#include "view/Frustum.h"
#include "view/RenderMode.h"

namespace vexlan {

// The submeshes of the document's shown BSP that the frustum lets through, in a render mode; in
// its picking form each submesh carries its index as a name. The Lit mode draws the opaque
// submeshes first, then the transparent ones from the furthest to the nearest; what keeps a BSP
// from being drawn lit is told to `log` once per map and BSP. What it keeps on the GPU follows
// the document's notices: another map, or moved vertices, builds it again.
class CBspDrawer : private IDocumentObserver {
public:
    CBspDrawer(const CDocument& document, const CFrustum& frustum, ILogSink& log)
        : document_(document), frustum_(frustum), log_(log), subscription_(document, *this) {}

    // Picking in the Lit mode draws as Textured: only the shapes count.
    void Draw(RenderMode mode, bool picking);
    // The Lit mode seen from `eye`, which orders the transparent submeshes.
    void DrawLit(Vector3 eye);
    // The edges of submesh `k` of the shown BSP in bright yellow over everything else, so that
    // a BSP Mesh Info pick shows wherever it lies; nothing for an index outside the BSP.
    void DrawOutline(int k);
    const CColourCycle& Colours() const { return colours_; }
    // The GL context was replaced: the lists it held are gone, and what it offers may differ.
    void ForgetGlObjects() {
        lists_.Forget();
        capabilities_.reset();
        plannedFor_.reset();
    }

private:
    void DocumentChanged(const DocumentChange& change) override;
    // Each submesh's triangles (with texture coordinates), edges, points and lit triangles (with
    // the coordinates of each of its texture units) are display lists.
    enum ListKind : size_t { kTriangles, kEdges, kPoints, kLit, kKindsPerSubmesh };
    void Prepare();
    void PlanLit(const CBsp& bsp);
    void TellOnce();
    void DrawLitSubmesh(int k, const Submesh& submesh, const LitMaterial& material);
    void DrawSubmesh(int k, const Submesh& submesh, RenderMode mode);
    void DrawPoints(int k, const Submesh& submesh);
    void DrawWireframe(int k, const Submesh& submesh);
    void DrawFilled(int k, const Submesh& submesh);
    void DrawTextured(int k, const Submesh& submesh, RenderMode mode);
    void CallTriangles(int k, const Submesh& submesh);

    const CBsp* Shown() const { return document_.Map().Bsps().GetBsp(document_.ShownBsp()); }

    const CDocument& document_;
    const CFrustum& frustum_;
    ILogSink& log_;
    CDocumentSubscription subscription_;
    uint64_t maps_ = 0;     // maps the document has had: what was made for another is made again
    uint64_t geometry_ = 0; // and the times their vertices moved besides
    CColourCycle colours_;
    CDisplayLists lists_;
    CTextureUnits units_;
    std::optional<LitCapabilities> capabilities_;
    std::optional<uint64_t> plannedFor_; // the lists' key the plans were made for
    std::vector<LitMaterial> plans_;
    uint64_t toldFor_ = 0; // the map whose notes were told
    std::set<int> toldBsps_;
    bool toldMap_ = false;
};

} // namespace vexlan
