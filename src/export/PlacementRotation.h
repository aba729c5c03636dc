#pragma once

#include <array>

namespace vexlan {

// A rotation as glTF stores it: x, y, z, w, unit length.
using Quaternion = std::array<double, 4>;

// The turn the 3D view gives a placed object: yaw about z, then pitch about x, then roll about y
// (each applied in the frame the previous one left), angles in radians.
Quaternion PlacementRotation(double yaw, double pitch, double roll);

// The one turn of the document's root: the map's z-up world into glTF's y-up (x stays, z becomes
// y, y becomes -z).
inline constexpr Quaternion kZUpToYUp = {-0.70710678118654752, 0, 0, 0.70710678118654752};

} // namespace vexlan
