#pragma once

#include "textures/ShaderLayers.h"

namespace vexlan {

// Fills sit a little behind lines drawn over them, so outlines and mesh edges are never half
// hidden in the fill of their own surface.
class CFillOffset {
public:
    CFillOffset();
    ~CFillOffset();
    CFillOffset(const CFillOffset&) = delete;
    CFillOffset& operator=(const CFillOffset&) = delete;
};

// Blending as a transparent shader asks: colour added to what lies behind, or mixed by alpha;
// the surface hides nothing behind it.
class CBlending {
public:
    explicit CBlending(Blending blending);
    ~CBlending();
    CBlending(const CBlending&) = delete;
    CBlending& operator=(const CBlending&) = delete;
};

// Drawn over everything before it, writing no depth (the sky; outlines on top).
class CNoDepth {
public:
    explicit CNoDepth(bool writeDepth = false);
    ~CNoDepth();
    CNoDepth(const CNoDepth&) = delete;
    CNoDepth& operator=(const CNoDepth&) = delete;
};

} // namespace vexlan
