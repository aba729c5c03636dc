#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/Vector3.h"

namespace vexlan {

// The triangles of a polygon given by its corners in order, as corner numbers (0-based), each
// turning the polygon's way. A convex or concave polygon is cut where its ears are, so no triangle
// reaches outside it; one with more than kEarCutCorners corners, or one too flat or tangled to
// cut that way, is cut as a fan from its first corner. Fewer than three corners give none.
std::vector<std::array<uint32_t, 3>> CutPolygon(const std::vector<Vector3>& corners);

inline constexpr size_t kEarCutCorners = 256;

} // namespace vexlan
