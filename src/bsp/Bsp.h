#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bsp/BspClusters.h"
#include "bsp/Submesh.h"
#include "common/LogSink.h"
#include "format/MapReader.h"

namespace vexlan {

class CTagRelations;

// A re-release BSP's separate vertex block (its compiled header's +0x04 size and +0x08 file
// offset): materials whose vertex address is 0 keep their vertices in it.
struct BspVertexBlock {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// One structure BSP: its materials as render submeshes, the sums behind its centroid, and the
// lightmap bitmap its header names.
class CBsp {
public:
    CBsp(const CMapReader& reader, const CTagRelations& tags) : reader_(reader), tags_(tags) {}

    // Reads the BSP whose header lies at `headerOffset`; `bspMagic` translates its own pointers.
    // Each submesh read is a line of `log`. A re-release BSP names its vertex block.
    void Load(uint32_t headerOffset, uint32_t bspMagic, MapLayout layout, ILogSink& log,
              std::optional<BspVertexBlock> vertexBlock = std::nullopt);
    void Reset();

    int SubmeshCount() const { return static_cast<int>(submeshes_.size()); }
    const Submesh& GetSubmesh(int k) const { return submeshes_[static_cast<size_t>(k)]; }
    Vector3 Centroid() const;
    std::string MeshInfo(int k) const;
    // The bitmap of the BSP's lightmaps, as its header names it; nothing when the header was
    // not read.
    std::optional<TagId> LightmapTag() const { return lightmapTag_; }
    // Which clusters of the level see which, and where each surface lies (PC maps).
    const CBspClusters& Clusters() const { return clusters_; }

    // Puts `bytes` in place of submesh k's vertex records (as many bytes as they take now; they
    // must have been read whole from the file, so that they can be written back); its box and the
    // BSP's centroid follow. False, with nothing changed, otherwise.
    bool ReplaceVertices(int k, std::vector<uint8_t> bytes);
    // Writes the vertices of every submesh that was given new ones back into the map file.
    bool WriteEditedVertices(CMapReader& writer) const;

private:
    void ReadSubmeshes(const uint8_t* header, MapLayout layout, ILogSink& log);
    void ReadVertices(Submesh& submesh, uint32_t vertexPointerAt);
    void ReadTriangles(Submesh& submesh);
    // Where a PC material's rendered vertices start, and its lightmap vertices: after the rendered
    // ones, or in the re-release's vertex block when the material's vertex address is 0.
    struct VertexPlaces {
        uint64_t rendered = 0;
        uint64_t lightmap = 0;
        bool fits = true;
    };
    VertexPlaces PlacesOf(const uint8_t* material, uint32_t stride) const;
    void ReportOutsideBlock(const Submesh& submesh) const;
    void ViewLightmapVertices(Submesh& submesh, uint64_t at);
    void AddToBounds(Submesh& submesh);

    const CMapReader& reader_;
    const CTagRelations& tags_;
    uint32_t bspMagic_ = 0;
    std::optional<BspVertexBlock> vertexBlock_;
    std::optional<TagId> lightmapTag_;
    std::vector<Submesh> submeshes_;
    CBspClusters clusters_;
    Vector3 sum_;
    uint64_t summed_ = 0;
};

} // namespace vexlan
