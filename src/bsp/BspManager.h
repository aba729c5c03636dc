#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bsp/Bsp.h"
#include "common/UserPrompts.h"

namespace vexlan {

// The scenario's structure BSPs, loaded into submeshes; one of them is current.
class CBspManager {
public:
    CBspManager(const CMapReader& reader, ILogSink& log, IMessageBox& messages, CTagRelations& tags)
        : reader_(reader), log_(log), messages_(messages), tags_(tags) {}

    void SetSource(uint32_t magic) { magic_ = magic; }
    // `listOffset` is the file offset of the scenario's structure BSP list of `count` entries.
    void Load(uint32_t listOffset, int32_t count, int32_t version);
    void Reset();

    void SetCurrentBsp(int index);
    int CurrentBsp() const { return current_; }
    int BspCount() const { return static_cast<int>(bsps_.size()); }
    const std::vector<std::string>& Names() const { return names_; }
    int32_t Version() const { return version_; }

    int GetSubmeshCount() const;
    const Submesh& GetSubmesh(int k) const { return Current()->GetSubmesh(k); }
    Vector3 GetCentroid() const;
    std::string GetBspName() const;
    std::string GetMeshInfo(int k) const;
    // Writes the current BSP as OBJ; false when nothing was written (no BSP, or a failure).
    bool ExportObj(const std::string& path) const;

private:
    const CBsp* Current() const;

    const CMapReader& reader_;
    ILogSink& log_;
    IMessageBox& messages_;
    CTagRelations& tags_;
    uint32_t magic_ = 0;
    int32_t version_ = 0;
    int current_ = 0;
    std::vector<std::unique_ptr<CBsp>> bsps_;
    std::vector<std::string> names_;
};

} // namespace vexlan
