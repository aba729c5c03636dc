#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/Bsp.h"
#include "format/MapFile.h"

namespace vexlan {

// The scenario's structure BSPs, loaded into submeshes. Which of them is shown is the viewer's
// choice, not the map's: every question names the BSP it is about.
class CBspManager {
public:
    CBspManager(const CMapFile& map, const CTagRelations& tags) : map_(map), tags_(tags) {}

    // `listOffset` is the file offset of the scenario's structure BSP list of `count` entries;
    // each submesh read is a line of `log`.
    void Load(uint32_t listOffset, int32_t count, ILogSink& log);
    void Reset();

    int GetBspCount() const { return static_cast<int>(bsps_.size()); }
    const std::vector<std::string>& GetBspNames() const { return names_; }
    // BSP `index` of the list, or null when there is none.
    const CBsp* GetBsp(int index) const;
    // The structure BSP tag of BSP `index`, as the scenario's list names it.
    TagId GetTagId(int index) const { return tagIds_[static_cast<size_t>(index)]; }

    // Gives submesh k of BSP `bsp` new vertex records (see CBsp::ReplaceVertices).
    bool ReplaceVertices(int bsp, int k, std::vector<uint8_t> bytes);
    // Writes every BSP's replaced vertex records into the map file.
    bool WriteEditedVertices(CMapReader& writer) const;

    // For BSP `bsp`: nothing (0, the origin, "") when there is no such BSP.
    int GetSubmeshCount(int bsp) const;
    Vector3 GetCentroid(int bsp) const;
    std::string GetBspName(int bsp) const;
    // "No BSP loaded" when there is no such BSP.
    std::string GetMeshInfo(int bsp, int k) const;

private:
    const CMapFile& map_;
    const CTagRelations& tags_;
    std::vector<std::unique_ptr<CBsp>> bsps_;
    std::vector<std::string> names_;
    std::vector<TagId> tagIds_;
};

} // namespace vexlan
