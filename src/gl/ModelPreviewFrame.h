#pragma once

#include "gl/ModelDrawer.h"
#include "view/Camera.h"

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

// Draws one model in the current GL context as the Lit mode draws it, centred and seen from its
// orbit. The textures are the 3D view's: the preview's context shares its objects; its programs,
// buffers and vertex arrays are its own, and follow the document's notices: another map may reuse
// a model's place, so what was made for the old one goes.
class CModelPreviewFrame : private IDocumentObserver {
public:
    CModelPreviewFrame(const CDocument& document, ILogSink& log);
    ~CModelPreviewFrame() override;
    CModelPreviewFrame(const CModelPreviewFrame&) = delete;
    CModelPreviewFrame& operator=(const CModelPreviewFrame&) = delete;

    // The state a new context needs; what the old context held went with it.
    void InitialGlState();
    void Draw(const CModel* model, const ModelOrbit& orbit, int width, int height);

private:
    void DocumentChanged(const DocumentChange& change) override;

    CDocumentSubscription subscription_;
    CPrograms programs_;
    CShapes shapes_;
    CModelGeometryCache geometry_;
    CModelDrawer drawer_;
};

} // namespace vexlan
