#pragma once

#include "gl/ModelDrawer.h"

namespace vexlan {

// How the model preview looks at its model: turned about the model's centre by yaw (about z) and
// pitch, from a distance in units of the model's size.
struct ModelOrbit {
    float yaw = 45.0f;   // degrees
    float pitch = 25.0f; // degrees, up from the model's horizon
    float distance = 2.0f;
    // A mouse drag turns the model; a wheel step moves the camera nearer or further.
    void Turn(float dx, float dy);
    void Zoom(int steps);
};

// Draws one model in the current GL context, textured as the 3D view draws it, centred and seen
// from its orbit. The textures are the 3D view's: the preview's context shares its objects.
class CModelPreviewFrame {
public:
    explicit CModelPreviewFrame(const CDocument& document) : drawer_(document) {}

    // The state a new context needs; its display lists start empty.
    void InitialGlState();
    void Draw(const CModel* model, const ModelOrbit& orbit, int width, int height) const;

private:
    CModelDrawer drawer_;
};

} // namespace vexlan
