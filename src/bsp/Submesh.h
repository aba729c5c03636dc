#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "common/Bytes.h"
#include "common/Vector3.h"
#include "format/MapTypes.h"
#include "format/MapView.h"

namespace vexlan {

inline constexpr uint32_t kPcBspVertexSize = 56;
inline constexpr uint32_t kXboxBspVertexSize = 32;
inline constexpr uint32_t kMaterialSize = 256;
inline constexpr uint32_t kLightmapVertexSize = 20;
inline constexpr uint32_t kLightmapTexCoordOffset = 0x0C;
inline constexpr int16_t kNoLightmap = -1;

// One material of a structure BSP: its vertices as stored in the map (so drawing can hand
// them to GL with their stride), its triangles, its box and its texture. Vertices and triangles
// are views of the open map: once it is closed or reloaded they read as empty.
struct Submesh {
    std::array<uint8_t, kMaterialSize> material{};
    CMapView vertexBytes;
    uint32_t stride = kPcBspVertexSize;
    uint32_t texCoordOffset = 0x30;
    CMapArray<uint16_t> indices; // three per triangle, as read (may reach past the vertices)
    // The BSP surface (triangle) the material's first triangle is; the others follow it.
    uint32_t firstSurface = 0;
    Vector3 boxMin;
    Vector3 boxMax;
    bool hasBox = false;
    uint32_t textureIndex = 0;
    // The bitmap of the BSP's lightmap bitm that lights this material, as its lightmap names it;
    // kNoLightmap: the material is not lit.
    int16_t lightmapIndex = kNoLightmap;
    // As the material declares it (equal to the vertex count when the material is lit).
    int32_t lightmapVertexCount = 0;
    // The 20-byte lightmap vertices that follow the rendered ones (PC maps), when the declared
    // count fits the map; empty otherwise.
    CMapView lightmapVertexBytes;
    // Where the vertices lie in the map file; known only when they were read whole.
    uint64_t vertexOffset = 0;
    bool vertexOffsetKnown = false;
    // The vertices are an edited copy, which Save writes back at vertexOffset.
    bool edited = false;

    size_t VertexCount() const { return vertexBytes.size() / stride; }
    size_t TriangleCount() const { return indices.size() / 3; }
    // A vertex past the end (or of a closed map) reads as zeros, never outside the view.
    Vector3 Position(size_t vertex) const {
        return vertex < VertexCount() ? PositionIn(vertexBytes.data(), vertex) : Vector3{};
    }
    // For loops over the vertices that took the data once; `vertex` stays below VertexCount().
    Vector3 PositionIn(const uint8_t* vertices, size_t vertex) const {
        const uint8_t* at = vertices + vertex * stride;
        return {LoadAt<float>(at, 0), LoadAt<float>(at, 4), LoadAt<float>(at, 8)};
    }
    float U(size_t vertex) const { return TexCoord(vertex, 0); }
    float V(size_t vertex) const { return TexCoord(vertex, 4); }
    // A triangle may be followed only when all three corners exist.
    bool TriangleInRange(size_t triangle) const {
        const size_t count = VertexCount();
        return indices[triangle * 3] < count && indices[triangle * 3 + 1] < count &&
               indices[triangle * 3 + 2] < count;
    }
    TagId ShaderId() const { return LoadAt<uint32_t>(material.data(), 0x0C); }
    // Whether every drawable vertex has its lightmap coordinates.
    bool HasLightmapVertices() const {
        return !lightmapVertexBytes.empty() &&
               lightmapVertexBytes.size() / kLightmapVertexSize >= VertexCount();
    }
    // The lightmap texture coordinates of a vertex; (0, 0) for one without.
    float LightmapU(size_t vertex) const { return LightmapCoordinate(vertex, 0); }
    float LightmapV(size_t vertex) const { return LightmapCoordinate(vertex, 4); }

    // What drawing and picking follow: the triangles whose corners all exist, as a triangle
    // list and as their edges (two indices per edge, each edge once). Built on first use and kept;
    // empty once the map is closed, so nothing hands GL vertices that are gone.
    std::span<const uint16_t> DrawableTriangles() const;
    std::span<const uint16_t> DrawableEdges() const;
    // The corners of those triangles, each vertex once (a point drawn again covers the same pixel).
    std::span<const uint16_t> DrawablePoints() const;

private:
    void BuildDrawable() const;
    float TexCoord(size_t vertex, size_t at) const {
        return vertex < VertexCount()
                   ? LoadAt<float>(vertexBytes.data(), vertex * stride + texCoordOffset + at)
                   : 0.0f;
    }

    float LightmapCoordinate(size_t vertex, size_t at) const {
        return vertex < lightmapVertexBytes.size() / kLightmapVertexSize
                   ? LoadAt<float>(lightmapVertexBytes.data(),
                                   vertex * kLightmapVertexSize + kLightmapTexCoordOffset + at)
                   : 0.0f;
    }

    mutable std::vector<uint16_t> drawable_;
    mutable std::vector<uint16_t> edges_;
    mutable std::vector<uint16_t> points_;
    mutable bool drawableBuilt_ = false;
};

} // namespace vexlan
