#pragma once

#include <vector>

#include "gl/FrameView.h"
#include "gl/ModelDrawer.h"
#include "gl/SceneSources.h"

namespace vexlan {

// The scenario's objects: every class in its colour, those of the edit mode in red (yellow when
// selected), so that picking can tell them apart by their index. Objects with a model draw it
// within their class's draw distance and a solid box beyond; objects without one are a small
// marker cube. Classes whose draw flag is off (Options) are left out, and so are objects standing
// in clusters the camera's cluster does not see.
class CObjectDrawer {
public:
    CObjectDrawer(const SceneSources& sources, CModelDrawer& models, CPrograms& programs,
                  CShapes& shapes)
        : sources_(sources), models_(models), programs_(programs), shapes_(shapes) {}

    // `transparent` non-null: the Lit mode, whose transparent model parts go into it.
    void Draw(const FrameView& view, CTransparentQueue* transparent);
    // Every object in the id colour of its index when it is of the edit mode, in the colour of
    // nothing otherwise (it still hides what lies behind it).
    void DrawIds(const FrameView& view);
    // The colour of a class's objects outside its own mode.
    static Vector3 ClassColour(ObjectClass objectClass);
    // The GL context went away with the instance buffer; or it is given back now.
    void ContextLost() { instances_.ContextLost(); }
    void Release() { instances_.Release(); }

private:
    enum class Shape { Model, SolidBox, MarkerCube };
    // One object as this frame draws it.
    struct Placed {
        ObjectClass objectClass;
        int index;
        Vector3 colour;
        bool selectable;
        bool selected;
        Shape shape;
        const CModel* model;
        Matrix4 world;
        Vector3 at;
    };
    // The objects in the order they are drawn: classes in order, each in index order.
    void Gather(const FrameView& view);
    void DrawOutlines(const FrameView& view, const Placed& object, bool ids);
    void DrawDirectionMarker(const FrameView& view, Vector3 at);
    void DrawMarkerCube(const FrameView& view, const Placed& object, Vector3 colour, bool ids);
    // The boxes, markers and models of the objects gathered, each kind in instanced draws.
    void DrawInstanced(const FrameView& view, CTransparentQueue* transparent);

    SceneSources sources_; // its references, copied
    CModelDrawer& models_;
    CPrograms& programs_;
    CShapes& shapes_;
    std::vector<Placed> placed_;
    CInstanceBuffer instances_;
};

} // namespace vexlan
