#pragma once

#include <cstdint>
#include <vector>

#include "bsp/Submesh.h"
#include "common/Vector3.h"

namespace vexlan {

// A vertex of a submesh and where it goes.
struct VertexMove {
    uint32_t vertex = 0;
    Vector3 position;
};

// Whether a position read back from an exported file differs from the stored one by more than
// writing and reading it could have made it differ: a few steps of a float, or the six decimals
// of OBJ text. Anything that is not a number differs.
bool PositionMoved(Vector3 stored, Vector3 read);

// Submesh vertex records with the moved vertices at their new places. Where the layout stores a
// normal per vertex (PC: a normal at +0x0C, then binormal and tangent), each moved vertex gets its
// normal again from the triangles around it as they now lie (weighted by their area, turned the way
// the submesh's stored normals face), and its binormal and tangent are turned square to it again,
// keeping their handedness. Every other byte stays as it is. Moves of vertices that do not exist
// are passed over.
std::vector<uint8_t> ReshapedVertices(const Submesh& submesh, MapLayout layout,
                                      const std::vector<VertexMove>& moves);

// The same for the submeshes of one BSP at once (`moves[k]` those of `submeshes[k]`), so that seams
// stay smooth: a moved vertex's normal comes from every triangle around its new place, whichever
// submesh holds it, and every vertex at that place (moved or not) gets that one normal. Gives the
// records of every submesh, changed or not.
std::vector<std::vector<uint8_t>>
ReshapedSubmeshes(const std::vector<const Submesh*>& submeshes, MapLayout layout,
                  const std::vector<std::vector<VertexMove>>& moves);

} // namespace vexlan
