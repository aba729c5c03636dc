#pragma once

#include "gl/ModelDrawer.h"
#include "objects/ObjectLayer.h"
#include "objects/Scenario.h"
#include "settings/Settings.h"
#include "view/Frustum.h"
#include "view/Perspective.h"

namespace vexlan {

// The scenario's objects: every class in its colour, those of the edit mode in red (yellow when
// selected) under their index as a name, so that picking can tell them apart. Objects with a
// model draw it within their class's draw distance and a solid box beyond; objects without one
// are a small marker cube.
class CObjectDrawer {
public:
    CObjectDrawer(const CObjectLayer& layer, const CScenario& scenario, const CSettings& settings,
                  const CFrustum& frustum, const CPerspective& perspective,
                  const CModelDrawer& models)
        : layer_(layer), scenario_(scenario), settings_(settings), frustum_(frustum),
          perspective_(perspective), models_(models) {}

    void Draw() const;

private:
    void DrawObject(ObjectClass objectClass, int index, Vector3 colour, bool selectable,
                    bool selected) const;
    void DrawDirectionMarker() const;
    static void DrawMarkerCube(Vector3 colour, bool selectable, bool selected);

    const CObjectLayer& layer_;
    const CScenario& scenario_;
    const CSettings& settings_;
    const CFrustum& frustum_;
    const CPerspective& perspective_;
    const CModelDrawer& models_;
};

} // namespace vexlan
