/*
 * Puts GL into selection mode under a one-pixel pick projection. On End it restores the projection
 * and returns the name of the nearest hit.
 */
#include "gl/PickPass.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <limits>

namespace vexlan {

namespace {

constexpr double kPickFar = 100.0;

// The record with the strictly smallest minimum depth wins, so the first of equal depths does.
int NearestHit(const std::vector<uint32_t>& buffer, int hits) {
    uint32_t best = std::numeric_limits<uint32_t>::max();
    int result = -1;
    size_t at = 0;
    // A record holds a name count, the minimum and maximum depth, then the names. A negative hit
    // count from an overflowed buffer runs no loop and gives -1.
    for (int h = 0; h < hits && at + 3 <= buffer.size(); ++h) {
        const uint32_t names = buffer[at];
        const uint32_t depth = buffer[at + 1];
        if (depth < best) {
            best = depth;
            // The second name is the one pushed above the base 0; a record holding only the base
            // gives -1.
            result = names >= 2 && at + 4 < buffer.size() ? static_cast<int>(buffer[at + 4]) : -1;
        }
        at += 3 + names;
    }
    return result;
}

} // namespace

CPickPass::CPickPass(double x, double y, std::vector<uint32_t>& buffer) : buffer_(buffer) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glSelectBuffer(static_cast<GLsizei>(buffer_.size()), buffer_.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);

    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // GL's window origin is at the bottom left, so the client y is flipped.
    gluPickMatrix(x, viewport[3] - y, 1.0, 1.0, viewport);
    gluPerspective(45.0,
                   static_cast<double>(viewport[2] - viewport[0]) /
                       static_cast<double>(viewport[3] - viewport[1]),
                   0.1, kPickFar);
    glMatrixMode(GL_MODELVIEW);
}

int CPickPass::End() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    // Leaving select mode returns the hit count and fills in the records that NearestHit reads.
    return NearestHit(buffer_, glRenderMode(GL_RENDER));
}

} // namespace vexlan
