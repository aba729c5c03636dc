/*
 * Loads the scenario's structure BSP list. For each 32-byte entry it creates a CBsp and records
 * the entry's tag path and tag id. It then reads the compiled header at the entry's file offset
 * and passes the BSP structure's file offset to CBsp::Load. bsps_, names_ and tagIds_ grow by one
 * per entry, so one index addresses all three; Reset empties them together. The remaining methods
 * range-check a BSP index and forward to that CBsp, or return an empty value.
 */
#include "bsp/BspManager.h"

#include "common/Bytes.h"
#include "format/TagPath.h"

namespace vexlan {

namespace {
constexpr uint32_t kBspEntrySize = 32;
constexpr size_t kCompiledHeaderSize = 24;
} // namespace

void CBspManager::Load(uint32_t listOffset, int32_t count, ILogSink& log) {
    const CMapReader& reader = map_.Reader();
    std::vector<uint8_t> entries;
    // A failed list read loads nothing, leaving the three lists as they were.
    if (!reader.ReadBlock(listOffset, count, kBspEntrySize, entries, "structure BSP list"))
        return;
    for (size_t j = 0; j < entries.size() / kBspEntrySize; ++j) {
        const uint8_t* entry = entries.data() + j * kBspEntrySize;
        const uint32_t fileOffset = LoadAt<uint32_t>(entry, 0x00);
        // The entry's word at 0x08 is the address of the byte at file offset 0x00. Their
        // difference converts this BSP's addresses to file offsets: an offset of 0x1000 with an
        // address of 0x40001000 gives 0x40000000.
        const uint32_t bspMagic = LoadAt<uint32_t>(entry, 0x08) - fileOffset;
        // The BSP is added before its header is read, so a failed read below still leaves an
        // unloaded CBsp at this index, in step with names_ and tagIds_.
        auto& bsp = bsps_.emplace_back(std::make_unique<CBsp>(reader, tags_));
        // The tag path uses the map's magic, not this BSP's.
        names_.push_back(ReadTagPath(reader, LoadAt<uint32_t>(entry, 0x14), map_.Magic()));
        tagIds_.push_back(LoadAt<uint32_t>(entry, 0x1C));
        // The compiled header: the BSP structure's address, and in re-release maps the size and
        // file offset of the vertex block.
        uint8_t compiled[kCompiledHeaderSize] = {};
        // Other maps hold only the 4-byte structure address; the rest of `compiled` stays zero.
        const size_t header = map_.IsReRelease() ? kCompiledHeaderSize : 4;
        if (!reader.Read(fileOffset, compiled, header)) {
            reader.ReportSkipped("structure BSP", fileOffset, 1, header);
            continue;
        }
        std::optional<BspVertexBlock> vertexBlock;
        if (map_.IsReRelease())
            vertexBlock =
                BspVertexBlock{LoadAt<uint32_t>(compiled, 0x08), LoadAt<uint32_t>(compiled, 0x04)};
        // The word at 0 is the BSP structure's address; minus bspMagic it is a file offset.
        bsp->Load(LoadAt<uint32_t>(compiled, 0) - bspMagic, bspMagic, map_.Layout(), log,
                  vertexBlock);
    }
}

void CBspManager::Reset() {
    bsps_.clear();
    names_.clear();
    tagIds_.clear();
}

const CBsp* CBspManager::GetBsp(int index) const {
    if (index < 0 || index >= GetBspCount())
        return nullptr;
    return bsps_[static_cast<size_t>(index)].get();
}

bool CBspManager::ReplaceVertices(int bsp, int k, std::vector<uint8_t> bytes) {
    if (bsp < 0 || bsp >= GetBspCount())
        return false;
    return bsps_[static_cast<size_t>(bsp)]->ReplaceVertices(k, std::move(bytes));
}

bool CBspManager::WriteEditedVertices(CMapReader& writer) const {
    bool written = true;
    for (const auto& bsp : bsps_)
        written = bsp->WriteEditedVertices(writer) && written;
    return written;
}

int CBspManager::GetSubmeshCount(int bsp) const {
    const CBsp* found = GetBsp(bsp);
    return found ? found->SubmeshCount() : 0;
}

Vector3 CBspManager::GetCentroid(int bsp) const {
    const CBsp* found = GetBsp(bsp);
    return found ? found->Centroid() : Vector3{};
}

std::string CBspManager::GetBspName(int bsp) const {
    // Checks names_ rather than bsps_; Load keeps both the same length.
    return bsp >= 0 && static_cast<size_t>(bsp) < names_.size() ? names_[static_cast<size_t>(bsp)]
                                                                : std::string();
}

std::string CBspManager::GetMeshInfo(int bsp, int k) const {
    const CBsp* found = GetBsp(bsp);
    return found ? found->MeshInfo(k) : "No BSP loaded";
}

} // namespace vexlan
