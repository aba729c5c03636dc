#pragma once

#include "gl/ColourCycle.h"
#include "gl/DisplayLists.h"
#include "session/Document.h"
#include "view/Frustum.h"
#include "view/RenderMode.h"

namespace vexlan {

// The submeshes of the document's shown BSP that the frustum lets through, in a render mode; in
// its picking form each submesh carries its index as a name.
class CBspDrawer {
public:
    CBspDrawer(const CDocument& document, const CFrustum& frustum)
        : document_(document), frustum_(frustum) {}

    void Draw(RenderMode mode, bool picking);
    // The edges of submesh `k` of the shown BSP in bright yellow over everything else, so that
    // a BSP Mesh Info pick shows wherever it lies; nothing for an index outside the BSP.
    void DrawOutline(int k);
    const CColourCycle& Colours() const { return colours_; }
    // The GL context was replaced: the lists it held are gone.
    void ForgetGlObjects() { lists_.Forget(); }

private:
    // Each submesh's triangles (with texture coordinates), edges and points are display lists.
    enum ListKind : size_t { kTriangles, kEdges, kPoints, kKindsPerSubmesh };
    void DrawSubmesh(int k, const Submesh& submesh, RenderMode mode);
    void DrawPoints(int k, const Submesh& submesh);
    void DrawWireframe(int k, const Submesh& submesh);
    void DrawFilled(int k, const Submesh& submesh);
    void DrawTextured(int k, const Submesh& submesh, RenderMode mode);
    void CallTriangles(int k, const Submesh& submesh);

    const CBsp* Shown() const { return document_.Map().Bsps().GetBsp(document_.ShownBsp()); }

    const CDocument& document_;
    const CFrustum& frustum_;
    CColourCycle colours_;
    CDisplayLists lists_;
};

} // namespace vexlan
