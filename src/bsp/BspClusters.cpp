/*
 * Reads a structure BSP's collision nodes and planes, its leaf-to-cluster table, a
 * surface-to-cluster table and the cluster visibility rows out of the BSP header, then answers
 * which leaf or cluster a point lies in and whether one cluster sees another. Addresses in the
 * header are map addresses, and subtracting `bspMagic` turns them into the file offsets the reader
 * takes. Read must run before any query: it fills every table and then sets `usable_` through
 * Agree. ClusterAt returns -1 and Sees returns true whenever the parts are missing or disagree, so
 * callers fall back to no culling.
 */
#include "bsp/BspClusters.h"

#include <algorithm>

#include "common/Bytes.h"

namespace vexlan {

namespace {

// Record sizes and field offsets within the records; each loop below steps by the matching size.
constexpr uint32_t kCollisionBspSize = 96;
constexpr uint32_t kNodeSize = 12;
constexpr uint32_t kPlaneSize = 16;
constexpr uint32_t kLeafSize = 16;
constexpr uint32_t kLeafCluster = 8;
constexpr uint32_t kClusterSize = 104;
constexpr uint32_t kSubclusters = 0x34;
constexpr uint32_t kSubclusterSize = 36;
constexpr uint32_t kSubclusterSurfaces = 0x18;
// A collision BSP is walked at most this deep: nodes that lead in a circle end the walk.
constexpr size_t kDeepestWalk = 4096;

// A count and file offset of a block, as read by Block.
struct BlockAt {
    int32_t count;
    uint32_t offset;
};

// Reads the count at `at` and the address four bytes after it, and subtracts `bspMagic` from the
// address to get a file offset.
BlockAt Block(const uint8_t* data, uint32_t at, uint32_t bspMagic) {
    return {LoadAt<int32_t>(data, at), LoadAt<uint32_t>(data, at + 4) - bspMagic};
}

} // namespace

void CBspClusters::Read(const CMapReader& reader, const uint8_t* header, uint32_t bspMagic) {
    ReadCollision(reader, header, bspMagic);
    // The leaf block's reference sits at 0xE0 in the header; each leaf keeps only its int16
    // cluster at kLeafCluster.
    const BlockAt leaves = Block(header, 0xE0, bspMagic);
    std::vector<uint8_t> leafRecords;
    if (leaves.count > 0)
        reader.ReadBlock(leaves.offset, leaves.count, kLeafSize, leafRecords, "BSP leaves");
    // Only whole records are taken, so a short read drops a partial tail instead of reading past
    // it.
    for (size_t at = 0; at + kLeafSize <= leafRecords.size(); at += kLeafSize)
        leafClusters_.push_back(LoadAt<int16_t>(leafRecords.data(), at + kLeafCluster));

    const BlockAt clusterBlock = Block(header, 0x134, bspMagic);
    std::vector<uint8_t> clusterRecords;
    if (clusterBlock.count > 0)
        reader.ReadBlock(clusterBlock.offset, clusterBlock.count, kClusterSize, clusterRecords,
                         "BSP clusters");
    // Counted from the bytes actually read, so a failed cluster read leaves zero clusters and
    // Agree then fails.
    clusterCount_ = static_cast<int>(clusterRecords.size() / kClusterSize);
    // A negative surface count becomes 0; every surface starts at -1, so one that no subcluster
    // lists keeps -1.
    const uint32_t surfaceCount = static_cast<uint32_t>(std::max(0, LoadAt<int32_t>(header, 0xF8)));
    surfaceClusters_.assign(surfaceCount, -1);
    for (int c = 0; c < clusterCount_; ++c)
        ReadSubclusters(reader, clusterRecords.data() + static_cast<size_t>(c) * kClusterSize, c,
                        bspMagic, surfaceCount);

    // One bit per cluster in each row, rounded up to whole 32-bit words: 40 clusters give (40 +
    // 31) / 32 = 2 words, so 8 bytes.
    rowBytes_ = static_cast<uint32_t>((clusterCount_ + 31) / 32 * 4);
    // The visibility block is a size with its address twelve bytes later, not a count and address
    // pair, so Block does not fit it; it is read as plain bytes.
    const int32_t size = LoadAt<int32_t>(header, 0x140);
    const uint32_t address = LoadAt<uint32_t>(header, 0x140 + 0x0C);
    if (clusterCount_ > 0 && size > 0 && address != 0)
        reader.ReadBlock(address - bspMagic, size, 1, visibility_, "BSP cluster visibility");
    // Runs last, because it checks every table filled above.
    usable_ = Agree();
}

// Only the first record of the collision block is read, even when its count is above one; its node
// block reference is at 0x00 and its plane block reference at 0x0C.
void CBspClusters::ReadCollision(const CMapReader& reader, const uint8_t* header,
                                 uint32_t bspMagic) {
    const BlockAt collision = Block(header, 0xB0, bspMagic);
    if (collision.count <= 0)
        return;
    uint8_t first[kCollisionBspSize];
    // On a failed read, nodes_ and planes_ stay empty, which makes Agree fail.
    if (!reader.Read(collision.offset, first, sizeof first)) {
        reader.ReportSkipped("BSP collision", collision.offset, 1, kCollisionBspSize);
        return;
    }
    std::vector<uint8_t> bytes;
    const BlockAt nodes = Block(first, 0x00, bspMagic);
    if (nodes.count > 0 &&
        reader.ReadBlock(nodes.offset, nodes.count, kNodeSize, bytes, "BSP collision nodes"))
        for (size_t at = 0; at + kNodeSize <= bytes.size(); at += kNodeSize)
            nodes_.push_back({LoadAt<int32_t>(bytes.data(), at),
                              LoadAt<uint32_t>(bytes.data(), at + 4),
                              LoadAt<uint32_t>(bytes.data(), at + 8)});
    const BlockAt planes = Block(first, 0x0C, bspMagic);
    if (planes.count > 0 &&
        reader.ReadBlock(planes.offset, planes.count, kPlaneSize, bytes, "BSP collision planes"))
        for (size_t at = 0; at + kPlaneSize <= bytes.size(); at += kPlaneSize)
            planes_.push_back({LoadAt<float>(bytes.data(), at), LoadAt<float>(bytes.data(), at + 4),
                               LoadAt<float>(bytes.data(), at + 8),
                               LoadAt<float>(bytes.data(), at + 12)});
}

// Marks every surface listed by any subcluster of one cluster record with that cluster's index.
// Clusters are read in rising order, so a surface listed under several clusters ends with the
// highest index.
void CBspClusters::ReadSubclusters(const CMapReader& reader, const uint8_t* cluster,
                                   int clusterIndex, uint32_t bspMagic, uint32_t surfaceCount) {
    const BlockAt subclusters = Block(cluster, kSubclusters, bspMagic);
    if (subclusters.count <= 0)
        return;
    std::vector<uint8_t> records;
    if (!reader.ReadBlock(subclusters.offset, subclusters.count, kSubclusterSize, records,
                          "BSP subclusters"))
        return;
    for (size_t at = 0; at + kSubclusterSize <= records.size(); at += kSubclusterSize) {
        const BlockAt surfaces = Block(records.data() + at, kSubclusterSurfaces, bspMagic);
        std::vector<int32_t> indices;
        // A subcluster with no surfaces or a failed read is skipped; the others still count.
        if (surfaces.count <= 0 || !reader.ReadArray(surfaces.offset, surfaces.count, 4, indices,
                                                     "BSP subcluster surfaces"))
            continue;
        // Out-of-range or negative surface indices are ignored, so surfaceClusters_ is never
        // indexed outside its size.
        for (int32_t surface : indices)
            if (surface >= 0 && static_cast<uint32_t>(surface) < surfaceCount)
                surfaceClusters_[static_cast<size_t>(surface)] = clusterIndex;
    }
}

// Nodes, planes, leaves and clusters must all be present. The visibility bytes must cover
// clusterCount_ rows of rowBytes_ each, which keeps every index in Sees inside the vector. Each
// leaf's cluster must be -1, meaning no cluster, or a real cluster.
bool CBspClusters::Agree() const {
    if (nodes_.empty() || planes_.empty() || leafClusters_.empty() || clusterCount_ <= 0)
        return false;
    if (visibility_.size() < static_cast<size_t>(clusterCount_) * rowBytes_)
        return false;
    for (int16_t cluster : leafClusters_)
        if (cluster < -1 || cluster >= clusterCount_)
            return false;
    return true;
}

// Starts at node 0 and follows front or back children by the plane side until it reaches a
// leaf-bit child. A point exactly on a plane goes to the front. For example, with plane (0, 0, 1,
// 5) and p.z = 7, the test gives 7 − 5 = 2 ≥ 0, so the walk takes the front child.
std::optional<uint32_t> CBspClusters::LeafAt(Vector3 p) const {
    if (nodes_.empty())
        return std::nullopt;
    uint32_t child = 0;
    for (size_t step = 0; step < kDeepestWalk; ++step) {
        // kSolid also has the leaf bit set, so it must be tested before the leaf test, or it would
        // read as leaf 0x7FFFFFFF.
        if (child == kSolid)
            return std::nullopt;
        if (child & kLeafBit)
            return child & ~kLeafBit;
        // A child or plane index outside the tables ends the walk with nothing instead of reading
        // out of bounds.
        if (child >= nodes_.size())
            return std::nullopt;
        const Node& node = nodes_[child];
        if (node.plane < 0 || static_cast<size_t>(node.plane) >= planes_.size())
            return std::nullopt;
        const Plane& plane = planes_[static_cast<size_t>(node.plane)];
        child =
            plane.i * p.x + plane.j * p.y + plane.k * p.z - plane.d >= 0 ? node.front : node.back;
    }
    return std::nullopt;
}

int CBspClusters::ClusterAt(Vector3 p) const {
    if (!usable_)
        return -1;
    const std::optional<uint32_t> leaf = LeafAt(p);
    // The leaf may lie beyond the leaf table, and the table's own entry may be -1, so -1 can come
    // from either.
    if (!leaf || *leaf >= leafClusters_.size())
        return -1;
    return leafClusters_[*leaf];
}

// Any missing data or out-of-range cluster answers true, so nothing gets hidden on bad input.
bool CBspClusters::Sees(int from, int to) const {
    if (!usable_ || from < 0 || to < 0 || from >= clusterCount_ || to >= clusterCount_)
        return true;
    // Row `from` starts at from·rowBytes_, and cluster `to` is bit to % 8, counted from the low
    // bit, of byte to / 8. With rowBytes_ = 8, from = 2 and to = 11, this is byte 17, bit 3.
    const size_t at = static_cast<size_t>(from) * rowBytes_ + static_cast<size_t>(to) / 8;
    return (visibility_[at] >> (to % 8) & 1) != 0;
}

} // namespace vexlan
