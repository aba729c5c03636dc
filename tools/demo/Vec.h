#pragma once

// The demo generator's points and directions: the program's own vector.

#include "common/Vector3.h"

namespace vexlan::demo {

using Vec = Vector3;

// The direction of `v`; straight up for a zero vector.
inline Vec Unit(Vec v) {
    const float length = Length(v);
    return length > 0 ? v * (1.0f / length) : Vec{0, 0, 1};
}

} // namespace vexlan::demo
