/*
 * Declares the renderer that draws each frame's scene. It holds references, none of them owned, to
 * the BSP manager, object layer, frustum, texture and model managers, so these must outlive it.
 * The render mode, the cycling submesh colour, the marker and its pulse live as plain fields that
 * the drawing methods read and update. Frame timing works as a cycle: StartFrameTimer, then
 * RecordFrameTime stores the elapsed time in a ten-slot ring, which GetFrameRate averages.
 */
#pragma once

#include <array>
#include <cstdint>

#include "common/PerfTimer.h"
#include "common/Vector3.h"

namespace vexlan {

class CBspManager;
class CFrustum;
class CModelManager;
class CObjectLayer;
class CTextureManager;
struct Submesh;

namespace rendermode {
// Values DrawSubmesh switches on; any other mode draws no submeshes, but the objects and marker
// are still drawn.
inline constexpr int kPoint = 0;
inline constexpr int kWireframe = 1;
inline constexpr int kShadedWireframe = 2;
inline constexpr int kTextured = 3;
inline constexpr int kTexturedMesh = 4;
} // namespace rendermode

// The scene pass of every frame: the objects, the current BSP's visible submeshes in the render
// mode, and the "Find Coord" marker; also in a picking form that names the submeshes.
class CBspRenderer {
public:
    CBspRenderer(const CBspManager& bsps, CObjectLayer& objects, const CFrustum& frustum, CTextureManager& textures,
                 CModelManager& models, const ICounter& counter)
        : bsps_(bsps), objects_(objects), frustum_(frustum), textures_(textures), models_(models),
          frameTimer_(counter) {}

    void DrawPc(bool picking) { DrawPass(picking, false); }
    void DrawXbox(bool picking) { DrawPass(picking, true); }
    void SetRenderMode(int mode) { renderMode_ = mode; }
    int RenderMode() const { return renderMode_; }
    void EnableDrawing(bool enabled) { drawingEnabled_ = enabled; }
    bool DrawingEnabled() const { return drawingEnabled_; }
    void SetMarker(float x, float y, float z) { marker_ = {x, y, z}; }
    Vector3 Marker() const { return marker_; }

    void ResetColours();
    void NextColour();
    Vector3 CurrentColour() const { return colour_; }
    void DrawMarker();

    void StartFrameTimer() { frameTimer_.Start(); }
    void RecordFrameTime();
    float GetFrameRate() const;

private:
    void DrawPass(bool picking, bool xbox);
    void DrawSubmesh(const Submesh& submesh);
    void DrawPoints(const Submesh& submesh);
    void DrawWireframe(const Submesh& submesh);
    void DrawFilled(const Submesh& submesh);
    void DrawTextured(const Submesh& submesh);

    const CBspManager& bsps_;
    CObjectLayer& objects_;
    const CFrustum& frustum_;
    CTextureManager& textures_;
    CModelManager& models_;
    bool drawingEnabled_ = true;
    // A new renderer starts in textured fill with mesh edges.
    int renderMode_ = rendermode::kTexturedMesh;
    Vector3 colour_{1, 1, 1};
    int colourCounter_ = 0;
    // The marker starts far from any usual geometry until SetMarker places it.
    Vector3 marker_{10000, 10000, 10000};
    int pulse_ = 0;
    CPerfTimer frameTimer_;
    // The last ten recorded frame times, written in a ring by RecordFrameTime.
    std::array<float, 10> frameTimes_{};
    int frameIndex_ = 0;
};

} // namespace vexlan
