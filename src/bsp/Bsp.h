#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bsp/Submesh.h"
#include "common/LogSink.h"
#include "format/MapReader.h"

namespace vexlan {

class CTagRelations;

// One structure BSP: its materials as render submeshes and the sums behind its centroid.
class CBsp {
public:
    CBsp(const CMapReader& reader, ILogSink& log, CTagRelations& tags)
        : reader_(reader), log_(log), tags_(tags) {}

    // Reads the BSP whose header lies at `headerOffset`; `bspMagic` translates its own pointers.
    void Load(uint32_t headerOffset, uint32_t bspMagic, MapLayout layout);
    void Reset();

    int SubmeshCount() const { return static_cast<int>(submeshes_.size()); }
    const Submesh& GetSubmesh(int k) const { return submeshes_[static_cast<size_t>(k)]; }
    Vector3 Centroid() const;
    std::string MeshInfo(int k) const;

private:
    void ReadSubmeshes(const uint8_t* header, MapLayout layout);
    void ReadVertices(int k, Submesh& submesh, uint32_t vertexPointerAt);
    void AddToBounds(Submesh& submesh);

    const CMapReader& reader_;
    ILogSink& log_;
    CTagRelations& tags_;
    uint32_t bspMagic_ = 0;
    std::vector<Submesh> submeshes_;
    Vector3 sum_;
    uint64_t summed_ = 0;
};

} // namespace vexlan
