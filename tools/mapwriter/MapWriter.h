#pragma once

// Writes synthetic map cache files for tests, benchmarks and the demo level. Content is given
// as tags and blobs; every pointer is resolved when the file is laid out, so tests state what
// a map holds and never compute addresses by hand.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mapwriter/ResourceFile.h"

namespace vexlan::mapwriter {

using TagId = uint32_t;
class CMapWriter;

// A block of bytes placed somewhere in the file; pointers in it are fixed up at layout.
class CBlob {
public:
    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
    uint32_t Append(const void* data, size_t size);
    uint32_t AppendZeros(size_t size);
    void Align(uint32_t alignment);
    template <typename T> uint32_t AppendValue(T value) { return Append(&value, sizeof value); }
    template <typename T> void Put(uint32_t at, T value) {
        if (bytes.size() < at + sizeof value)
            bytes.resize(at + sizeof value);
        std::memcpy(bytes.data() + at, &value, sizeof value);
    }
    // The map memory address of `target` + `offset` goes to `at`.
    void PutAddress(uint32_t at, const CBlob& target, uint32_t offset = 0);
    // The file offset of `target` + `offset` goes to `at`.
    void PutFileOffset(uint32_t at, const CBlob& target, uint32_t offset = 0);
    // An address in this blob's own structure BSP address space.
    void PutBspAddress(uint32_t at, uint32_t offset);
    // The map memory address of a tag's path string.
    void PutTagPathAddress(uint32_t at, TagId tag);

    std::vector<uint8_t> bytes;
    uint32_t fileOffset = 0;       // known after layout
    uint32_t bspBase = 0x80000000; // base address of a structure BSP blob

private:
    friend class CMapWriter;
    std::vector<std::function<void(const CMapWriter&)>> fixups_;
};

struct TagOverrides {
    std::optional<uint32_t> pathAddress;
    std::optional<uint32_t> metaAddress;
    std::optional<std::vector<uint8_t>> pathBytes; // replaces the zero-terminated path
    // Makes the tag external (Custom Edition): its entry names this resource instead of an
    // address, and its metadata is not written into the map.
    std::optional<uint32_t> resourceIndex;
};

class CMapWriter {
public:
    static constexpr uint32_t kHeaderSizeBytes = 0x800;

    explicit CMapWriter(int32_t version);

    TagId AddTag(const std::string& classCode, const std::string& class2, const std::string& class3,
                 const std::string& path);
    CBlob& Meta(TagId tag);
    TagOverrides& Overrides(TagId tag);
    TagId IdOf(size_t index) const { return firstId_ + static_cast<uint32_t>(index) * 0x10001u; }
    // The first tag of a class (the tag data header names the first scenario); 0 when none.
    TagId FirstOfClass(const std::string& classCode) const;
    size_t TagCount() const { return tags_.size(); }
    // Raw data outside any tag's metadata (structure BSPs, pixel data).
    CBlob& AddRaw();
    CBlob& ModelVertexBlock() { return *modelVertices_; }
    CBlob& ModelIndexBlock() { return *modelIndices_; }
    // A PC model part written into the model blocks: the tag data header counts them.
    void CountModelPart() { ++modelParts_; }
    // A structure BSP of the scenario's list, in list order, with the size the list gives it and,
    // in a re-release map, its vertex block: the checksum hashes them in that order.
    void AddChecksummedBsp(const CBlob& bsp, uint32_t declaredSize, const CBlob* vertexBlock);
    // The PC maps' separate bitmaps.map, a resource file; offsets in it are its own file offsets.
    CResourceFile& BitmapsFile() { return *bitmapsFile_; }
    // Writes into the bitmaps.map of `other`, so that maps of both versions share one file.
    void ShareBitmapsFile(const CMapWriter& other) { bitmapsFile_ = other.bitmapsFile_; }
    bool WriteBitmapsFile(const std::string& path) const;

    // Tests that need a broken index set these.
    void SetTagCountOverride(int32_t count) { tagCountOverride_ = count; }
    void SetIndexOffsetOverride(uint32_t offset) { indexOffsetOverride_ = offset; }
    void SetFirstId(TagId id) { firstId_ = id; }
    void SetMemoryBase(uint32_t base) { memoryBase_ = base; }
    // Metadata blocks start on this boundary (16 by default; 1 packs them tightly).
    void SetMetaAlignment(uint32_t alignment) { metaAlignment_ = alignment; }

    std::vector<uint8_t> Build();
    bool Write(const std::string& path);

    int32_t Version() const { return version_; }
    // PC retail (7), Custom Edition (609) and re-release (13) maps share the PC layouts.
    bool IsPc() const { return version_ == 7 || version_ == 609 || version_ == 13; }
    bool IsCustomEdition() const { return version_ == 609; }
    // The re-release: structure BSP vertices in a vertex block of their own, BC7 bitmaps.
    bool IsReRelease() const { return version_ == 13; }
    // Custom Edition and re-release maps keep a bitmap's pixels in the map unless its record's
    // flags send them to bitmaps.map.
    bool KeepsPixelsByFlag() const { return version_ == 609 || version_ == 13; }
    // PC, Custom Edition and re-release maps carry the CRC of their contents at +0x64.
    bool IsChecksummed() const { return IsPc(); }
    uint32_t Magic() const { return magic_; }
    uint32_t IndexHeaderSize() const { return IsPc() ? 40 : 36; }
    uint32_t AddressOf(const CBlob& blob, uint32_t offset) const {
        return blob.fileOffset + offset + magic_;
    }
    uint32_t PathAddress(TagId tag) const;
    // Where the tag index lies (known after layout): the tag data runs from it to the file's end.
    uint32_t IndexOffset() const { return indexOffset_; }

private:
    struct Tag {
        std::array<std::string, 3> classes;
        std::string path;
        std::unique_ptr<CBlob> meta;
        TagOverrides overrides;
        uint32_t pathOffset = 0;
    };
    Tag& TagFor(TagId tag);
    const Tag& TagFor(TagId tag) const;
    void Layout();
    std::vector<uint8_t> Emit();
    void PutTagDataHeader(std::vector<uint8_t>& file) const;
    uint32_t ChecksumOf(const std::vector<uint8_t>& file) const;
    uint32_t ModelDataSize() const;
    struct ChecksummedBsp {
        const CBlob* bsp;
        uint32_t declaredSize;
        const CBlob* vertexBlock;
    };

    int32_t version_;
    TagId firstId_ = 0xE1740000;
    uint32_t memoryBase_;
    uint32_t magic_ = 0;
    std::optional<int32_t> tagCountOverride_;
    std::optional<uint32_t> indexOffsetOverride_;
    std::vector<Tag> tags_;
    std::vector<std::unique_ptr<CBlob>> raws_;
    std::unique_ptr<CBlob> modelVertices_ = std::make_unique<CBlob>();
    std::unique_ptr<CBlob> modelIndices_ = std::make_unique<CBlob>();
    uint32_t modelParts_ = 0;
    std::vector<ChecksummedBsp> checksummedBsps_;
    std::shared_ptr<CResourceFile> bitmapsFile_ = std::make_shared<CResourceFile>();
    uint32_t fileLength_ = 0;
    uint32_t indexOffset_ = kHeaderSizeBytes;
    uint32_t metaAlignment_ = 16;
};

// The class code as it is stored in a file: its characters reversed.
uint32_t StoredClass(const std::string& code);

} // namespace vexlan::mapwriter
