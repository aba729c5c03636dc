#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "common/Vector3.h"
#include "format/MapReader.h"

namespace vexlan {

// What a structure BSP says about which parts of the level can be seen from where: its collision
// BSP (nodes and planes, which find the leaf a point lies in), each leaf's cluster, each
// surface's cluster (through the clusters' subclusters) and the visibility rows (which clusters
// each cluster sees). Read from the PC BSP structure; a BSP without it (or with parts that do not
// agree) has none, and is culled by the frustum alone.
class CBspClusters {
public:
    struct Node {
        int32_t plane = 0;
        uint32_t back = 0;
        uint32_t front = 0;
    };
    struct Plane {
        float i = 0, j = 0, k = 0, d = 0;
    };
    static constexpr uint32_t kLeafBit = 0x80000000u;
    static constexpr uint32_t kSolid = 0xFFFFFFFFu;

    // Reads them from the 648-byte BSP structure `header`, whose addresses are file offsets plus
    // `bspMagic`.
    void Read(const CMapReader& reader, const uint8_t* header, uint32_t bspMagic);

    // Whether every part is there and they agree: leaves name clusters that exist, the rows are
    // as long as the clusters need.
    bool Usable() const { return usable_; }
    int ClusterCount() const { return clusterCount_; }
    // The collision leaf `p` lies in, from node 0; nothing outside the level (a solid child) or
    // when the nodes lead nowhere.
    std::optional<uint32_t> LeafAt(Vector3 p) const;
    // The cluster of the leaf `p` lies in; -1 outside the level or without the data.
    int ClusterAt(Vector3 p) const;
    // Whether cluster `from` sees cluster `to` by the visibility rows.
    bool Sees(int from, int to) const;
    // The cluster surface (triangle) `surface` of the BSP lies in; -1 for one no subcluster lists.
    int ClusterOfSurface(uint32_t surface) const {
        return surface < surfaceClusters_.size() ? surfaceClusters_[surface] : -1;
    }

private:
    void ReadCollision(const CMapReader& reader, const uint8_t* header, uint32_t bspMagic);
    void ReadSubclusters(const CMapReader& reader, const uint8_t* cluster, int clusterIndex,
                         uint32_t bspMagic, uint32_t surfaceCount);
    bool Agree() const;

    std::vector<Node> nodes_;
    std::vector<Plane> planes_;
    std::vector<int16_t> leafClusters_;
    std::vector<int32_t> surfaceClusters_;
    std::vector<uint8_t> visibility_;
    int clusterCount_ = 0;
    uint32_t rowBytes_ = 0;
    bool usable_ = false;
};

} // namespace vexlan
