#pragma once

#include "common/LogSink.h"
#include "common/PerfTimer.h"
#include "session/Document.h"
#include "settings/Settings.h"
#include "view/CameraControl.h"
#include "view/SceneState.h"

namespace vexlan {

// What the 3D view's frame is drawn from, all of it read only; each part outlives the frame.
// Drawing follows the document's notices (another map, moved vertices) to build again what it
// keeps on the GPU.
struct SceneSources {
    const CDocument& document;    // the map, the edit mode, the selection and the BSP shown
    const CSettings& settings;    // which classes are drawn, and how far
    const CCameraControl& camera; // the eye, and the size of the view
    const CSceneState& scene;     // the render mode, the sky, the marker, whether to draw at all
    const ICounter& clock;        // times the frames
    ILogSink& log;                // what keeps the level from being drawn lit
};

} // namespace vexlan
