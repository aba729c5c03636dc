#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vexlan {

// One pass of the GL selection mode around client point (x, y) (origin top left, device pixels):
// what is drawn while it lasts is hit-tested instead of drawn, under a projection that reaches
// as far as picking does, whatever the view's far plane.
class CPickPass {
public:
    CPickPass(double x, double y, std::vector<uint32_t>& buffer);
    CPickPass(const CPickPass&) = delete;
    CPickPass& operator=(const CPickPass&) = delete;
    // Ends the pass: the name under the first name of the nearest hit, or -1 for none.
    int End();

private:
    std::vector<uint32_t>& buffer_;
};

} // namespace vexlan
