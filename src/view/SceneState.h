#pragma once

#include "common/Vector3.h"
#include "view/RenderMode.h"

namespace vexlan {

// What the 3D view's frame shows: the render mode (and whether the sky is drawn in the textured
// modes), the "Find Coord" marker, the direction the selected object is being moved in, and
// whether drawing is on at all.
class CSceneState {
public:
    void SetRenderMode(RenderMode mode) { renderMode_ = mode; }
    RenderMode GetRenderMode() const { return renderMode_; }
    // The sky is drawn in the Lit mode, and in Textured and Textured Mesh when this is on.
    void SetSkyInTexturedModes(bool sky) { skyInTexturedModes_ = sky; }
    bool SkyInTexturedModes() const { return skyInTexturedModes_; }
    bool DrawsSky() const {
        return renderMode_ == RenderMode::Lit ||
               (skyInTexturedModes_ &&
                (renderMode_ == RenderMode::Textured || renderMode_ == RenderMode::TexturedMesh));
    }
    // Drawing stays off around modal dialogs and long work; the frames keep coming, empty.
    void EnableDrawing(bool enabled) { drawingEnabled_ = enabled; }
    bool DrawingEnabled() const { return drawingEnabled_; }
    void SetMarker(float x, float y, float z) { marker_ = {x, y, z}; }
    // Back where no level reaches: no marker shows.
    void ClearMarker() { marker_ = kNoMarker; }
    Vector3 GetMarker() const { return marker_; }
    // x, y and z each -1, 0 or 1, as the arrow and page keys held move the selected object.
    void SetMoveDirection(Vector3 direction) { moveDirection_ = direction; }
    Vector3 GetMoveDirection() const { return moveDirection_; }

private:
    RenderMode renderMode_ = RenderMode::TexturedMesh;
    bool drawingEnabled_ = true;
    bool skyInTexturedModes_ = false;
    static constexpr Vector3 kNoMarker{10000, 10000, 10000};
    Vector3 marker_ = kNoMarker;
    Vector3 moveDirection_;
};

} // namespace vexlan
