#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "format/MapTypes.h"

namespace vexlan {

inline constexpr uint32_t kNoTexture = std::numeric_limits<uint32_t>::max();
// The source of a vertex that the export added to carry a lightmap's detail (see `splits`).
inline constexpr uint32_t kSplitVertex = std::numeric_limits<uint32_t>::max();

// A vertex made halfway between two vertices before it.
struct VertexSplit {
    uint32_t vertex;
    uint32_t a, b;
};

// One glTF primitive: indexed triangles over their own vertices, positions in metres and the
// map's z-up axes (the document's root node turns them), unit normals, texture coordinates as
// the 3D view applies them.
struct MeshPrimitive {
    std::vector<float> positions;      // x, y, z per vertex
    std::vector<float> normals;        // x, y, z per vertex, unit length
    std::vector<float> texCoords;      // u, v per vertex
    std::vector<float> colours;        // r, g, b per vertex: its lightmap's light, linear; or none
    std::vector<float> lightmapCoords; // u, v per vertex where its lightmap is sampled; or none
    std::vector<uint32_t> indices;
    std::vector<uint32_t> sources;   // BSP primitives: the submesh vertex each vertex was made from
    std::vector<VertexSplit> splits; // vertices added to carry the lightmap, in the order made
    TagId shader = 0;                // 0 when the part names no shader
    uint32_t texture = kNoTexture;   // the texture manager's index of the shader's base map
    bool layered = false; // shown with its shader's detail maps, as the Lit mode draws it

    size_t VertexCount() const { return positions.size() / 3; }
    size_t TriangleCount() const { return indices.size() / 3; }
};

} // namespace vexlan
