#pragma once

#include <cstdint>
#include <optional>

#include "common/Vector3.h"
#include "session/Document.h"
#include "session/PlacementEdits.h"

namespace vexlan {

// What a drag of the selected object in the 3D view does: slide it over the ground (the left
// button), turn it about z (Shift), or lift it (Alt, or the middle button).
enum class DragKind { Slide, Turn, Lift };

// One ray from the eye through the cursor.
struct ViewRay {
    Vector3 origin;
    Vector3 direction;
};

// Turns a mouse drag into moves of the selected placement, all one step of the history. Sliding
// keeps the point of the object's ground under the cursor on the shown BSP's surface and the
// object's height above that surface; turning and lifting follow the cursor's travel.
class CPlacementDrag {
public:
    CPlacementDrag(const CDocument& document, IDocumentCommands& commands)
        : document_(document), commands_(commands) {}

    // Starts a drag of the selected placement with the cursor at (x, y) on `ray`; false when
    // nothing is selected.
    bool Begin(DragKind kind, const ViewRay& ray, double x, double y);
    // The cursor moved to (x, y) on `ray`; `unitsPerPixel` is how far a pixel of the view reaches
    // at the object (for lifting).
    void Move(const ViewRay& ray, double x, double y, float unitsPerPixel);
    void End() { active_ = false; }
    bool Active() const { return active_; }
    std::optional<PlacementRef> Object() const {
        return active_ ? std::optional(object_) : std::nullopt;
    }

    // Radians of turn per pixel the cursor travels across.
    static constexpr float kTurnPerPixel = 0.01f;

private:
    void MoveTo(const ObjectPlacement& after);

    const CDocument& document_;
    IDocumentCommands& commands_;
    bool active_ = false;
    DragKind kind_ = DragKind::Slide;
    PlacementRef object_;
    ObjectPlacement start_;
    uint64_t gesture_ = 0;
    double startX_ = 0, startY_ = 0;
    float height_ = 0;   // above the ground under the object
    Vector3 grabOffset_; // from the cursor's ground point to the object's, in x and y
    bool grabbedGround_ = false;
};

// Where a new placement goes: on the shown BSP's surface where the camera looks (or a little
// ahead of the camera when it looks at nothing), dropped onto the surface below, facing the
// camera.
ObjectPlacement PlacementInView(const CLoadedMap& map, int bsp, Vector3 eye, Vector3 lookDirection);
// The selected object dropped onto the surface below it: one command, or a quiet refusal when
// nothing is selected or there is no surface below it.
EditResult<CPlacementEdit> DropToGround(const CDocument& document);

} // namespace vexlan
