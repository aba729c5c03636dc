#pragma once

// A structure BSP's visibility, computed from the level it is written for: its rooms (clusters),
// each triangle's room, a collision BSP whose leaves are the rooms (what lies outside every room
// is outside the level), and which rooms see which, found by casting rays between them through
// the level's own triangles.

#include <array>
#include <cstdint>
#include <vector>

namespace vexlan::mapwriter {

class CBlob;

// A room of the level: an axis-aligned box of the space the camera may be in.
struct ClusterBox {
    std::array<float, 3> min{};
    std::array<float, 3> max{};
};

// `columns` x `rows` boxes side by side over [x0, x1] x [y0, y1], each from z0 to z1: the rooms
// of an open level, which sees what it sees over its ground.
std::vector<ClusterBox> ClusterColumns(float x0, float y0, float x1, float y1, float z0, float z1,
                                       int columns, int rows);

using Triangle = std::array<std::array<float, 3>, 3>;

// What a BSP's visibility blocks hold.
struct ClusterData {
    struct Node {
        int32_t plane;
        uint32_t back;
        uint32_t front;
    };
    std::vector<Node> nodes;
    std::vector<std::array<float, 4>> planes;   // i, j, k, d: front where i x + j y + k z - d >= 0
    std::vector<int16_t> leafClusters;          // one leaf per room: its room
    std::vector<std::vector<int32_t>> surfaces; // per room, the triangles (surfaces) in it
    std::vector<uint8_t> visibility;            // a row per room, ceil(rooms / 32) x 4 bytes
    uint32_t rowBytes = 0;
};

// Each triangle belongs to the room its centre lies in (the nearest room when none holds it).
// Rooms that do not overlap are split apart by the collision BSP's planes. Sight is cast through
// the triangles whose `seeThrough` is set (glass, water; the list may be shorter than the
// triangles: those past its end block sight).
ClusterData ComputeClusters(const std::vector<Triangle>& triangles,
                            const std::vector<ClusterBox>& rooms,
                            const std::vector<bool>& seeThrough = {});

// Writes the collision BSP (+0xB0), leaves (+0xE0), clusters with one subcluster each (+0x134)
// and the visibility data (+0x140) of the 648-byte BSP structure at `header` in `bsp`.
void WriteClusterBlocks(CBlob& bsp, uint32_t header, const ClusterData& data,
                        const std::vector<ClusterBox>& rooms);

} // namespace vexlan::mapwriter
