#pragma once

#include "gl/ModelDrawer.h"
#include "gl/SceneSources.h"
#include "view/Frustum.h"

namespace vexlan {

// The scenario's objects: every class in its colour, those of the edit mode in red (yellow when
// selected) under their index as a name, so that picking can tell them apart. Objects with a
// model draw it within their class's draw distance and a solid box beyond; objects without one
// are a small marker cube. Classes whose draw flag is off (Options) are left out.
class CObjectDrawer {
public:
    CObjectDrawer(const SceneSources& sources, const CFrustum& frustum, const CModelDrawer& models)
        : sources_(sources), frustum_(frustum), models_(models) {}

    void Draw() const;
    // The colour of a class's objects outside its own mode.
    static Vector3 ClassColour(ObjectClass objectClass);

private:
    void DrawObject(ObjectClass objectClass, int index, Vector3 colour, bool selectable,
                    bool selected) const;
    void DrawDirectionMarker() const;
    static void DrawMarkerCube(Vector3 colour, bool selectable, bool selected);

    SceneSources sources_; // its references, copied
    const CFrustum& frustum_;
    const CModelDrawer& models_;
};

} // namespace vexlan
