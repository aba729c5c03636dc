#pragma once

#include <cstddef>
#include <vector>

#include "common/Vector3.h"
#include "gl/GlObjects.h"
#include "view/Matrix4.h"

namespace vexlan {

// One copy of a shape or model in an instanced draw: where it stands (its world matrix), and, for
// the colour program, its colour and the shades of its faces across x, y and z.
struct Instance {
    Matrix4 world;
    Vector3 colour;
    Vector3 shades{1, 1, 1};
};

// The instances of a frame's objects in one GPU buffer, filled anew each frame: each run of them
// (the boxes, the markers, the objects of one model) is one instanced draw.
class CInstanceBuffer {
public:
    void Upload(const std::vector<Instance>& instances);
    // Points the bound vertex array's per-instance slots at the instances from `first` on.
    void Attach(size_t first) const;
    // Turns the bound vertex array's per-instance slots off again.
    static void Detach();
    void ContextLost() { buffer_.Forget(); }
    void Release() { buffer_.Reset(); }

private:
    CGlBuffer buffer_;
};

} // namespace vexlan
