/*
 * Scoped GL state: each constructor turns a setting on and its destructor sets fixed values back
 * (offset and blending off, depth test and depth writes on) rather than the values it found.
 */
#include "gl/GlState.h"

#include <algorithm>

#include "gl/FrameView.h"
#include "gl/GlCore.h"

namespace vexlan {

CFillOffset::CFillOffset() {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
}

CFillOffset::~CFillOffset() {
    glDisable(GL_POLYGON_OFFSET_FILL);
}

CBlending::CBlending(Blending blending) {
    glEnable(GL_BLEND);
    if (blending == Blending::Additive)
        glBlendFunc(GL_ONE, GL_ONE);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces still test depth but write none, so one drawn later behind another
    // still shows.
    glDepthMask(GL_FALSE);
}

CBlending::~CBlending() {
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

CNoDepth::CNoDepth(bool writeDepth) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
}

CNoDepth::~CNoDepth() {
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void CTransparentQueue::DrawFarToNear() {
    // Larger distances sort first; stable_sort keeps equal distances in the order they were added.
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, draw] : items_)
        draw();
    items_.clear();
}

} // namespace vexlan
