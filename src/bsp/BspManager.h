#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/Bsp.h"
#include "format/MapFile.h"

namespace vexlan {

// The scenario's structure BSPs, loaded into submeshes; one of them is current.
class CBspManager {
public:
    CBspManager(const CMapFile& map, ILogSink& log, CTagRelations& tags)
        : map_(map), log_(log), tags_(tags) {}

    // `listOffset` is the file offset of the scenario's structure BSP list of `count` entries.
    void Load(uint32_t listOffset, int32_t count);
    void Reset();
    // Changes whenever the BSPs may have changed, so that what was built from them (GL display
    // lists) is built again.
    uint64_t Generation() const { return generation_; }

    void SetCurrentBsp(int index);
    int CurrentBsp() const { return current_; }
    int BspCount() const { return static_cast<int>(bsps_.size()); }
    const std::vector<std::string>& Names() const { return names_; }
    // The current BSP, or null when there is none.
    const CBsp* Current() const;
    // BSP `index` of the list, or null when there is none.
    const CBsp* At(int index) const;
    // The structure BSP tag of BSP `index`, as the scenario's list names it.
    TagId TagIdOf(int index) const { return tagIds_[static_cast<size_t>(index)]; }

    int GetSubmeshCount() const;
    const Submesh& GetSubmesh(int k) const { return Current()->GetSubmesh(k); }
    Vector3 GetCentroid() const;
    std::string GetBspName() const;
    std::string GetMeshInfo(int k) const;

private:
    const CMapFile& map_;
    ILogSink& log_;
    CTagRelations& tags_;
    int current_ = 0;
    uint64_t generation_ = 0;
    std::vector<std::unique_ptr<CBsp>> bsps_;
    std::vector<std::string> names_;
    std::vector<TagId> tagIds_;
};

} // namespace vexlan
