/*
 * Lays out and emits a map file from blobs of bytes: tag metadata, raw blocks and the two model
 * blocks are filled first, and any pointer in them is stored as a zero placeholder plus a fixup.
 * Build then runs Layout to give each blob a file offset and derive the magic that turns file
 * offsets into addresses, and runs every fixup. Emit then copies the header, tag data header,
 * index entries, paths and blobs into one zeroed vector, adding the checksum for PC maps. Blobs
 * are held by unique_ptr, so handed-out references and captured pointers stay valid as the vectors
 * grow.
 */
#include "mapwriter/MapWriter.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <zlib.h>

namespace vexlan::mapwriter {

namespace {
constexpr uint32_t kHeaderSize = 0x800;
constexpr uint32_t kEntrySize = 32;

// Rounds up to a multiple of a nonzero alignment: AlignUp(0x923, 16) is 0x930, and an aligned
// value stays as it is.
uint32_t AlignUp(uint32_t value, uint32_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}
} // namespace

// Packs the first character into the top byte, so a little-endian write puts it last: "scnr" lands
// as the bytes "rncs". Shorter codes are padded with 0xFF in the low bytes, and characters past
// the fourth are ignored.
uint32_t StoredClass(const std::string& code) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        const uint8_t c = i < code.size() ? static_cast<uint8_t>(code[i]) : 0xFF;
        value |= static_cast<uint32_t>(c) << (8 * (3 - i));
    }
    return value;
}

// Returns where the data starts, so callers can point at it later; with a zero size memcpy is
// skipped, so data may then be null.
uint32_t CBlob::Append(const void* data, size_t size) {
    const uint32_t at = Size();
    bytes.resize(bytes.size() + size);
    if (size > 0)
        std::memcpy(bytes.data() + at, data, size);
    return at;
}

uint32_t CBlob::AppendZeros(size_t size) {
    const uint32_t at = Size();
    bytes.resize(bytes.size() + size);
    return at;
}

void CBlob::Align(uint32_t alignment) {
    bytes.resize(AlignUp(Size(), alignment));
}

// A zero placeholder is written now so the blob's size is final before layout; the real value,
// target's file offset plus offset plus the magic, is written when Build runs the fixup. This blob
// and target are captured by address and must stay put until then.
void CBlob::PutAddress(uint32_t at, const CBlob& target, uint32_t offset) {
    Put<uint32_t>(at, 0);
    fixups_.push_back([this, at, &target, offset](const CMapWriter& map) {
        Put<uint32_t>(at, map.AddressOf(target, offset));
    });
}

// Like PutAddress, but the value is the plain file offset, with no magic added.
void CBlob::PutFileOffset(uint32_t at, const CBlob& target, uint32_t offset) {
    Put<uint32_t>(at, 0);
    fixups_.push_back([this, at, &target, offset](const CMapWriter&) {
        Put<uint32_t>(at, target.fileOffset + offset);
    });
}

// Written at once, with no fixup, since it depends only on bspBase, which must be set first:
// offset 0x40 with the default base gives 0x80000040.
void CBlob::PutBspAddress(uint32_t at, uint32_t offset) {
    Put<uint32_t>(at, bspBase + offset);
}

// Deferred because a path's offset is known only after Layout; an unknown tag makes Build throw
// out_of_range from TagFor.
void CBlob::PutTagPathAddress(uint32_t at, TagId tag) {
    Put<uint32_t>(at, 0);
    fixups_.push_back(
        [this, at, tag](const CMapWriter& map) { Put<uint32_t>(at, map.PathAddress(tag)); });
}

// The tag data's address: fixed for Xbox and PC maps; a re-release builder chooses its own.
CMapWriter::CMapWriter(int32_t version)
    : version_(version), memoryBase_(version == 5    ? 0x803A6000
                                     : version == 13 ? 0x50000000
                                                     : 0x40440000) {}

TagId CMapWriter::FirstOfClass(const std::string& classCode) const {
    for (size_t i = 0; i < tags_.size(); ++i) {
        if (tags_[i].classes[0] == classCode)
            return IdOf(i);
    }
    return 0;
}

// Only pointers are kept, so the blobs must live until Build; the order of calls is the order they
// are hashed in.
void CMapWriter::AddChecksummedBsp(const CBlob& bsp, uint32_t declaredSize,
                                   const CBlob* vertexBlock) {
    checksummedBsps_.push_back({&bsp, declaredSize, vertexBlock});
}

// The metadata blob lives on the heap, so references from Meta and fixups capturing it survive
// tags_ growing. With the default first id, tag 0 gets 0xE1740000 and tag 1 gets 0xE1750001.
TagId CMapWriter::AddTag(const std::string& classCode, const std::string& class2,
                         const std::string& class3, const std::string& path) {
    Tag tag;
    tag.classes = {classCode, class2, class3};
    tag.path = path;
    tag.meta = std::make_unique<CBlob>();
    tags_.push_back(std::move(tag));
    return IdOf(tags_.size() - 1);
}

CMapWriter::Tag& CMapWriter::TagFor(TagId id) {
    return const_cast<Tag&>(static_cast<const CMapWriter*>(this)->TagFor(id));
}

const CMapWriter::Tag& CMapWriter::TagFor(TagId id) const {
    // The index is the low half of the difference from firstId_: 0xE1750001 - 0xE1740000 is
    // 0x10001, giving index 1; the upper half is not checked.
    const uint32_t index = (id - firstId_) & 0xFFFF;
    if (index >= tags_.size())
        throw std::out_of_range("no such tag in the map being written");
    return tags_[index];
}

CBlob& CMapWriter::Meta(TagId tag) {
    return *TagFor(tag).meta;
}
TagOverrides& CMapWriter::Overrides(TagId tag) {
    return TagFor(tag).overrides;
}
CBlob& CMapWriter::AddRaw() {
    return *raws_.emplace_back(std::make_unique<CBlob>());
}

uint32_t CMapWriter::PathAddress(TagId tag) const {
    return TagFor(tag).pathOffset + magic_;
}

// As real maps are laid out: the header, raw data (structure BSPs, pixels) and the model blocks,
// then the tag index with its entries and paths and the metadata in tag order, which end the
// file. The index is loaded at the memory base, so the tag data can grow at the end of the file.
void CMapWriter::Layout() {
    // Each raw block starts on a 16-byte boundary: a 0x123-byte block at 0x800 puts the next one
    // at 0x930.
    uint32_t at = kHeaderSize;
    for (auto& raw : raws_) {
        raw->fileOffset = at;
        at = AlignUp(at + raw->Size(), 16);
    }
    modelVertices_->fileOffset = at;
    at = AlignUp(at + modelVertices_->Size(), 16);
    modelIndices_->fileOffset = at;
    at = AlignUp(at + modelIndices_->Size(), 16);
    indexOffset_ = at;
    const uint32_t entries = indexOffset_ + IndexHeaderSize();
    // Version 5 and PC maps load the index at memoryBase_: for version 7 with the index at 0x1000,
    // magic is 0x4043F000, so metadata at file offset 0x1200 has address 0x40440200. Other
    // versions use file offsets as addresses.
    magic_ = (version_ == 5 || IsPc()) ? memoryBase_ - indexOffset_ : 0;
    at = entries + static_cast<uint32_t>(tags_.size()) * kEntrySize;
    for (Tag& tag : tags_) {
        tag.pathOffset = at;
        // Override bytes take exactly their own length, with no terminator added; a normal path
        // takes its length plus its NUL.
        at += static_cast<uint32_t>(tag.overrides.pathBytes ? tag.overrides.pathBytes->size()
                                                            : tag.path.size() + 1);
    }
    at = AlignUp(at, 16);
    for (Tag& tag : tags_) {
        tag.meta->fileOffset = at;
        at = AlignUp(at + tag.meta->Size(), metaAlignment_);
    }
    fileLength_ = at;
}

std::vector<uint8_t> CMapWriter::Build() {
    // Layout must come first, since the fixups read fileOffset, pathOffset and magic_. Each fixup
    // overwrites a 4-byte placeholder, so no blob grows and the layout stays valid.
    Layout();
    auto fix = [this](CBlob& blob) {
        for (auto& fixup : blob.fixups_)
            fixup(*this);
    };
    for (Tag& tag : tags_)
        fix(*tag.meta);
    for (auto& raw : raws_)
        fix(*raw);
    fix(*modelVertices_);
    fix(*modelIndices_);
    return Emit();
}

std::vector<uint8_t> CMapWriter::Emit() {
    std::vector<uint8_t> file(fileLength_);
    auto put32 = [&file](uint32_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); };
    auto place = [&file](const CBlob& blob) {
        if (!blob.bytes.empty())
            std::memcpy(file.data() + blob.fileOffset, blob.bytes.data(), blob.bytes.size());
    };
    put32(0x000, StoredClass("head"));
    put32(0x004, static_cast<uint32_t>(version_));
    put32(0x008, fileLength_);
    // The override changes only this field; the index is still emitted at indexOffset_.
    put32(0x010, indexOffsetOverride_.value_or(indexOffset_));
    put32(0x014, fileLength_ - indexOffset_); // the tag index and tag data together
    std::memcpy(file.data() + 0x20, "vexlan-test", 11);
    put32(0x7FC, StoredClass("foot"));

    const uint32_t entries = indexOffset_ + IndexHeaderSize();
    PutTagDataHeader(file);

    for (size_t i = 0; i < tags_.size(); ++i) {
        const Tag& tag = tags_[i];
        const uint32_t at = entries + static_cast<uint32_t>(i) * kEntrySize;
        for (int c = 0; c < 3; ++c)
            put32(at + 4 * c, tag.classes[c].empty() ? 0xFFFFFFFF : StoredClass(tag.classes[c]));
        put32(at + 0x0C, IdOf(i));
        put32(at + 0x10, tag.overrides.pathAddress.value_or(tag.pathOffset + magic_));
        put32(at + 0x14, tag.overrides.metaAddress.value_or(tag.meta->fileOffset + magic_));
        // An external tag's entry holds the resource number in place of the metadata address, and
        // 1 in the word after it.
        if (tag.overrides.resourceIndex) {
            put32(at + 0x14, *tag.overrides.resourceIndex);
            put32(at + 0x18, 1);
        }
        if (tag.overrides.pathBytes)
            std::memcpy(file.data() + tag.pathOffset, tag.overrides.pathBytes->data(),
                        tag.overrides.pathBytes->size());
        else
            std::memcpy(file.data() + tag.pathOffset, tag.path.c_str(), tag.path.size() + 1);
        place(*tag.meta);
    }
    for (auto& raw : raws_)
        place(*raw);
    place(*modelVertices_);
    place(*modelIndices_);
    // Computed last, over the finished bytes; the header holding this field lies in no hashed
    // range, since laid-out blocks start at 0x800.
    if (IsChecksummed())
        put32(0x064, ChecksumOf(file));
    return file;
}

// The tag data header as real maps fill it: the tag array's address, the scenario's id, the tag
// count, the model data (PC: its file offset, the index block's offset within it and its size;
// Xbox: addresses) with the count of model parts, and 'tags' closing it.
void CMapWriter::PutTagDataHeader(std::vector<uint8_t>& file) const {
    auto put32 = [&file, this](uint32_t at, uint32_t value) {
        std::memcpy(file.data() + indexOffset_ + at, &value, 4);
    };
    // The entry array's address; for version 5 and PC maps this is memoryBase_ plus the index
    // header size.
    put32(0x00, indexOffset_ + IndexHeaderSize() + magic_);
    put32(0x04, FirstOfClass("scnr"));
    put32(0x0C,
          static_cast<uint32_t>(tagCountOverride_.value_or(static_cast<int32_t>(tags_.size()))));
    const uint32_t modelData = modelVertices_->fileOffset;
    const uint32_t modelIndex = modelIndices_->fileOffset - modelVertices_->fileOffset;
    // Xbox maps store the model blocks as addresses; PC maps as file offsets.
    put32(0x10, modelParts_);
    put32(0x14, version_ == 5 ? modelData + magic_ : modelData);
    put32(0x18, modelParts_);
    put32(0x1C, version_ == 5 ? modelIndex + magic_ : modelIndex);
    if (IsPc())
        put32(0x20, ModelDataSize());
    // Fills the header's last four bytes: offset 36 on PC, 32 otherwise.
    put32(IndexHeaderSize() - 4, StoredClass("tags"));
}

uint32_t CMapWriter::ModelDataSize() const {
    // Spans both blocks and the padding between them: vertices at 0x1000 of 0x105 bytes put the
    // indices at 0x1110, and 0x20 bytes of those give 0x130.
    return modelIndices_->fileOffset + modelIndices_->Size() - modelVertices_->fileOffset;
}

// The header's checksum: zlib's CRC-32 chained over each structure BSP of the scenario's list (a
// re-release map's vertex block first), the model data and the tag data, without its final
// inversion.
uint32_t CMapWriter::ChecksumOf(const std::vector<uint8_t>& file) const {
    uLong crc = crc32(0L, Z_NULL, 0);
    // Ranges are clamped to the file: in a 0x2000-byte file, offset 0x1F00 with size 0x400 hashes
    // 0x100 bytes, so a declared size past a blob's end takes in whatever follows it.
    auto hash = [&crc, &file](uint64_t offset, uint64_t size) {
        offset = std::min<uint64_t>(offset, file.size());
        size = std::min<uint64_t>(size, file.size() - offset);
        crc = crc32(crc, file.data() + offset, static_cast<uInt>(size));
    };
    for (const ChecksummedBsp& each : checksummedBsps_) {
        if (each.vertexBlock != nullptr)
            hash(each.vertexBlock->fileOffset, each.vertexBlock->Size());
        hash(each.bsp->fileOffset, each.declaredSize);
    }
    hash(modelVertices_->fileOffset, ModelDataSize());
    hash(indexOffset_, fileLength_ - indexOffset_);
    return static_cast<uint32_t>(~crc);
}

bool CMapWriter::WriteBitmapsFile(const std::string& path) const {
    // Built afresh on each call; writers sharing it through ShareBitmapsFile write the same bytes.
    const std::vector<uint8_t> bytes = bitmapsFile_->Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool CMapWriter::Write(const std::string& path) {
    const std::vector<uint8_t> bytes = Build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace vexlan::mapwriter
