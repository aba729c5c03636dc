/*
 * Builds one BSP's GPU copy and draws parts of it by cluster. The constructor walks the submeshes
 * in order, appending each one's triangle, edge and point indices to one shared index buffer
 * grouped by cluster, and appending its vertex bytes and lightmap coordinates so that its vertices
 * start at its baseVertex. CBspGeometryCache builds a copy on first request and moves stale ones
 * to a retired list, so their GL names are deleted later by Collect rather than at once.
 * CRangeBatch merges index runs that touch into one run and sends them all in one draw call.
 */
#include "gl/BspGeometry.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include "gl/GlCore.h"
#include "gl/GlslProgram.h"

namespace vexlan {

namespace {

// The indices of one kind, cluster by cluster, as they are gathered.
struct Gathered {
    // A std::map keeps clusters in ascending order, so the ranges come out in cluster order with
    // -1 first, and clusters that follow one another can merge when drawn.
    std::map<int, std::vector<uint16_t>> byCluster;
};

// The first point sets both corners of the box; each later point widens the minimum (0 to 2) and
// the maximum (3 to 5). For example, (1,5,2) then (3,0,2) gives {1,0,2,3,5,2}.
void Grow(std::array<float, 6>& box, bool& first, Vector3 p) {
    if (first) {
        box = {p.x, p.y, p.z, p.x, p.y, p.z};
        first = false;
        return;
    }
    box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.y), box[2] = std::min(box[2], p.z);
    box[3] = std::max(box[3], p.x), box[4] = std::max(box[4], p.y), box[5] = std::max(box[5], p.z);
}

// Appends each cluster's indices to `all` as one range each.
std::vector<ClusterRange> Append(const Submesh& submesh, const Gathered& gathered,
                                 std::vector<uint16_t>& all) {
    std::vector<ClusterRange> ranges;
    for (const auto& [cluster, indices] : gathered.byCluster) {
        ClusterRange range;
        range.cluster = cluster;
        // Counted in indices, not bytes, from the start of `all`, which already holds everything
        // appended before; CRangeBatch turns it into a byte offset.
        range.first = static_cast<uint32_t>(all.size());
        range.count = static_cast<uint32_t>(indices.size());
        bool first = true;
        for (uint16_t vertex : indices)
            Grow(range.box, first, submesh.Position(vertex));
        // The indices stay relative to the submesh's own vertices; the draw adds baseVertex.
        all.insert(all.end(), indices.begin(), indices.end());
        ranges.push_back(range);
    }
    return ranges;
}

// The triangles whose corners all exist, their edges (each once per cluster) and their corners
// (each once per cluster), by the cluster each triangle lies in.
SubmeshRanges Gather(const Submesh& submesh, const CBspClusters& clusters,
                     std::vector<uint16_t>& all) {
    Gathered triangles, edges, points;
    std::map<int, std::unordered_set<uint32_t>> edgesSeen, pointsSeen;
    for (size_t t = 0; t < submesh.TriangleCount(); ++t) {
        // A triangle with a corner outside the vertices is skipped whole, so no edge or point
        // comes from it either.
        if (!submesh.TriangleInRange(t))
            continue;
        // Surface number firstSurface + t picks the triangle's cluster; without usable clusters
        // every triangle goes to -1, which gives one range per kind.
        const int cluster =
            clusters.Usable()
                ? clusters.ClusterOfSurface(submesh.firstSurface + static_cast<uint32_t>(t))
                : -1;
        const uint16_t corners[3] = {submesh.indices[t * 3], submesh.indices[t * 3 + 1],
                                     submesh.indices[t * 3 + 2]};
        auto& triangleList = triangles.byCluster[cluster];
        triangleList.insert(triangleList.end(), corners, corners + 3);
        for (int e = 0; e < 3; ++e) {
            const uint16_t a = corners[e], b = corners[(e + 1) % 3];
            // The smaller index goes high and the larger low, so edges (7,3) and (3,7) both give 3
            // << 16 | 7 = 196615 and are kept once.
            const uint32_t key = static_cast<uint32_t>(std::min(a, b)) << 16 | std::max(a, b);
            // Edges are unique only within a cluster: an edge shared by two clusters is drawn in
            // each.
            if (edgesSeen[cluster].insert(key).second) {
                auto& edgeList = edges.byCluster[cluster];
                edgeList.push_back(a);
                edgeList.push_back(b);
            }
            // Only corner `a` is tested, but over the three edges `a` takes each corner once.
            if (pointsSeen[cluster].insert(a).second)
                points.byCluster[cluster].push_back(a);
        }
    }
    SubmeshRanges ranges;
    // The submesh's triangles, then its edges, then its points follow one another in `all`, after
    // those of earlier submeshes.
    ranges.triangles = Append(submesh, triangles, all);
    ranges.edges = Append(submesh, edges, all);
    ranges.points = Append(submesh, points, all);
    return ranges;
}

void Pointer(uint32_t slot, int components, size_t stride, size_t offset) {
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(slot, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(offset));
}

} // namespace

CBspGeometry::CBspGeometry(const CBsp& bsp) {
    const int count = bsp.SubmeshCount();
    // One vertex array serves every submesh, so its layout is the first submesh's; with no
    // submeshes the defaults are used.
    const uint32_t stride = count > 0 ? bsp.GetSubmesh(0).stride : kPcBspVertexSize;
    const uint32_t texCoordOffset = count > 0 ? bsp.GetSubmesh(0).texCoordOffset : 0x30;
    std::vector<uint8_t> vertices, lightmap;
    std::vector<uint16_t> indices;
    int32_t base = 0;
    for (int k = 0; k < count; ++k) {
        const Submesh& submesh = bsp.GetSubmesh(k);
        // A submesh whose stride differs from the first's adds no vertices and gets empty ranges,
        // but it still gets a baseVertex.
        const size_t vertexCount = submesh.stride == stride ? submesh.VertexCount() : 0;
        SubmeshRanges ranges;
        if (vertexCount > 0) {
            ranges = Gather(submesh, bsp.Clusters(), indices);
            vertices.insert(vertices.end(), submesh.vertexBytes.data(),
                            submesh.vertexBytes.data() + vertexCount * stride);
            // The lightmap buffer must stay parallel to the vertex buffer, vertex for vertex, so a
            // submesh without lightmap coordinates adds as many zeroed entries.
            const size_t lightmapBytes = vertexCount * kLightmapVertexSize;
            if (submesh.HasLightmapVertices())
                lightmap.insert(lightmap.end(), submesh.lightmapVertexBytes.data(),
                                submesh.lightmapVertexBytes.data() + lightmapBytes);
            else
                lightmap.resize(lightmap.size() + lightmapBytes, 0);
        }
        // A running total: submeshes of 100 and 40 vertices get bases 0 and 100, so index 5 of the
        // second reads vertex 105.
        ranges.baseVertex = base;
        base += static_cast<int32_t>(vertexCount);
        submeshes_.push_back(std::move(ranges));
    }
    // The vertex array is made and bound first, so that the element buffer bound at 203 is
    // recorded in it; each Pointer call takes the array buffer bound just before it.
    vertexArray_ = MakeVertexArray();
    vertices_ = MakeStaticBuffer(GL_ARRAY_BUFFER, vertices.data(), vertices.size());
    Pointer(kPositionSlot, 3, stride, 0);
    Pointer(kTexCoordSlot, 2, stride, texCoordOffset);
    lightmapCoordinates_ = MakeStaticBuffer(GL_ARRAY_BUFFER, lightmap.data(), lightmap.size());
    Pointer(kLightmapCoordSlot, 2, kLightmapVertexSize, kLightmapTexCoordOffset);
    indices_ = MakeStaticBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(),
                                indices.size() * sizeof(uint16_t));
    // Unbound so that later buffer bindings do not change this array.
    glBindVertexArray(0);
}

void CBspGeometry::Bind() const {
    glBindVertexArray(vertexArray_.Get());
}

void CBspGeometry::Forget() {
    vertexArray_.Forget();
    vertices_.Forget();
    lightmapCoordinates_.Forget();
    indices_.Forget();
}

// Built on the first request for `index`; later calls return that copy whatever `bsp` is passed,
// until MapReplaced or BspReshaped drops it.
const CBspGeometry& CBspGeometryCache::Of(int index, const CBsp& bsp) {
    auto& slot = bsps_[index];
    if (!slot)
        slot = std::make_unique<CBspGeometry>(bsp);
    return *slot;
}

// Moved to `retired_`, not destroyed, so the names are deleted only when Collect runs with the
// view's context current.
void CBspGeometryCache::MapReplaced() {
    for (auto& [index, geometry] : bsps_)
        retired_.push_back(std::move(geometry));
    bsps_.clear();
}

void CBspGeometryCache::BspReshaped(int index) {
    const auto found = bsps_.find(index);
    if (found == bsps_.end())
        return;
    retired_.push_back(std::move(found->second));
    bsps_.erase(found);
}

// Everything is retired, then each retired copy forgets its names instead of deleting them, since
// the context took its objects with it; clearing then destroys them without any GL call.
void CBspGeometryCache::ContextLost() {
    MapReplaced();
    for (auto& geometry : retired_)
        geometry->Forget();
    retired_.clear();
}

// An empty run is skipped; a run that starts where the last ended lengthens it. For example,
// (0,30) then (30,12) make one run of 42, and (60,6) then starts a new one at byte offset 120.
void CRangeBatch::Add(uint32_t first, uint32_t count) {
    if (count == 0)
        return;
    if (!counts_.empty() && first == end_) {
        counts_.back() += static_cast<int32_t>(count);
    } else {
        counts_.push_back(static_cast<int32_t>(count));
        offsets_.push_back(reinterpret_cast<const void*>(size_t{first} * sizeof(uint16_t)));
    }
    end_ = first + count;
}

// One run uses the plain call; several use the multi-draw, with the same base vertex repeated for
// each run in `bases_`.
void CRangeBatch::Draw(uint32_t primitive, int32_t baseVertex) {
    if (counts_.empty())
        return;
    if (counts_.size() == 1) {
        glDrawElementsBaseVertex(primitive, counts_[0], GL_UNSIGNED_SHORT, offsets_[0], baseVertex);
        return;
    }
    bases_.assign(counts_.size(), baseVertex);
    glMultiDrawElementsBaseVertex(primitive, counts_.data(), GL_UNSIGNED_SHORT, offsets_.data(),
                                  static_cast<GLsizei>(counts_.size()), bases_.data());
}

// Both tests pass everything, so every range is drawn, with touching ones still merged.
void DrawAllRanges(uint32_t primitive, const std::vector<ClusterRange>& ranges,
                   int32_t baseVertex) {
    DrawRanges(
        primitive, ranges, baseVertex, [](int) { return true; }, [](const float*) { return true; });
}

} // namespace vexlan
