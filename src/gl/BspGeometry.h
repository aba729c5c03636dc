#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bsp/Bsp.h"
#include "gl/GlObjects.h"

namespace vexlan {

// A run of one submesh's indices that lie in one cluster (-1: in none, or the BSP has no
// clusters), with the box of the vertices they use.
struct ClusterRange {
    int cluster = -1;
    uint32_t first = 0; // in indices from the start of the index buffer
    uint32_t count = 0;
    std::array<float, 6> box{};
};

// What one submesh draws from its BSP's buffers: its vertices start at `baseVertex`; its
// triangles, edges (each once) and points (each corner once) are ranges by cluster, in cluster
// order, so that the ranges of clusters seen one after another are drawn together.
struct SubmeshRanges {
    int32_t baseVertex = 0;
    std::vector<ClusterRange> triangles;
    std::vector<ClusterRange> edges;
    std::vector<ClusterRange> points;
};

// One BSP in GPU buffers: every submesh's vertices as the map stores them (position and texture
// coordinates at the submesh's stride), their lightmap coordinates (zero for a submesh without
// them), and the indices of the triangles whose corners all exist, grouped by cluster.
class CBspGeometry {
public:
    explicit CBspGeometry(const CBsp& bsp);

    // Binds the vertex array: positions at slot 0, texture coordinates at 1, lightmap
    // coordinates at 2.
    void Bind() const;
    int SubmeshCount() const { return static_cast<int>(submeshes_.size()); }
    const SubmeshRanges& Of(int k) const { return submeshes_[static_cast<size_t>(k)]; }
    // The GL context went away with the buffers.
    void Forget();

private:
    CGlVertexArray vertexArray_;
    CGlBuffer vertices_;
    CGlBuffer lightmapCoordinates_;
    CGlBuffer indices_;
    std::vector<SubmeshRanges> submeshes_;
};

// The GPU copies of a map's BSPs, each built on its first draw. Forgetting is one call per kind
// of change: another map (all of them), vertices of a BSP moved (that one), the GL context gone.
// A change may be told while another context is current: what it makes stale is given back to
// GL by the next Collect, which runs with the view's context current.
class CBspGeometryCache {
public:
    const CBspGeometry& Of(int index, const CBsp& bsp);
    void MapReplaced();
    void BspReshaped(int index);
    void Collect() { retired_.clear(); }
    void ContextLost();

private:
    std::map<int, std::unique_ptr<CBspGeometry>> bsps_;
    std::vector<std::unique_ptr<CBspGeometry>> retired_;
};

// Draws the ranges whose cluster `seen` lets through (indices of GL_UNSIGNED_SHORT, from the
// bound vertex array), adjacent ones in one go; `visibleBox` is asked of each range's box.
template <typename Seen, typename VisibleBox>
void DrawRanges(uint32_t primitive, const std::vector<ClusterRange>& ranges, int32_t baseVertex,
                const Seen& seen, const VisibleBox& visibleBox);
// The same without a test.
void DrawAllRanges(uint32_t primitive, const std::vector<ClusterRange>& ranges, int32_t baseVertex);

// One batch of index runs for one draw call.
class CRangeBatch {
public:
    void Add(uint32_t first, uint32_t count);
    void Draw(uint32_t primitive, int32_t baseVertex);

private:
    std::vector<int32_t> counts_;
    std::vector<const void*> offsets_;
    std::vector<int32_t> bases_;
    uint32_t end_ = 0;
};

template <typename Seen, typename VisibleBox>
void DrawRanges(uint32_t primitive, const std::vector<ClusterRange>& ranges, int32_t baseVertex,
                const Seen& seen, const VisibleBox& visibleBox) {
    CRangeBatch batch;
    for (const ClusterRange& range : ranges)
        if (seen(range.cluster) && visibleBox(range.box.data()))
            batch.Add(range.first, range.count);
    batch.Draw(primitive, baseVertex);
}

} // namespace vexlan
