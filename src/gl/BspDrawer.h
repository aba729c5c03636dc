#pragma once

#include "bsp/BspManager.h"
#include "gl/ColourCycle.h"
#include "textures/TextureManager.h"
#include "view/Frustum.h"
#include "view/RenderMode.h"

namespace vexlan {

// The current BSP's submeshes that the frustum lets through, in a render mode; in its picking
// form each submesh carries its index as a name.
class CBspDrawer {
public:
    CBspDrawer(const CBspManager& bsps, const CFrustum& frustum, CTextureManager& textures)
        : bsps_(bsps), frustum_(frustum), textures_(textures) {}

    void Draw(RenderMode mode, bool picking);
    const CColourCycle& Colours() const { return colours_; }

private:
    void DrawSubmesh(const Submesh& submesh, RenderMode mode);
    void DrawPoints(const Submesh& submesh);
    void DrawWireframe(const Submesh& submesh);
    void DrawFilled(const Submesh& submesh);
    void DrawTextured(const Submesh& submesh, RenderMode mode);

    const CBspManager& bsps_;
    const CFrustum& frustum_;
    CTextureManager& textures_;
    CColourCycle colours_;
};

} // namespace vexlan
