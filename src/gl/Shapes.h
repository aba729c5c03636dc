#pragma once

#include "gl/GlObjects.h"

namespace vexlan {

// The few fixed shapes the view draws, in one vertex array (position at slot 0, a one-hot face
// axis at slot 3): the unit cube's edges as the line strip of 16 corners models' boxes are drawn
// with, its six faces as triangles (each vertex knowing whether its face lies across x, y or z),
// three axis lines from the origin each way, and one point at the origin.
class CShapes {
public:
    void Bind();
    // GL_LINE_STRIP over [0, 1]^3, `instances` times.
    void DrawBoxEdges(int instances = 1) const;
    // GL_TRIANGLES over [0, 1]^3, `instances` times.
    void DrawBoxFaces(int instances = 1) const;
    void DrawAxisHalf(int axis, bool positive) const; // from the origin to +-1 along the axis
    void DrawPoint() const;                           // the origin
    void ContextLost();
    void Release() {
        vertexArray_.Reset();
        vertices_.Reset();
    }

private:
    CGlVertexArray vertexArray_;
    CGlBuffer vertices_;
};

} // namespace vexlan
