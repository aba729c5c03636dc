#include "format/MapFile.h"

#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "format/TagPath.h"
#include "platform/FileCopy.h"

namespace vexlan {

int32_t CMapFile::Version() const {
    return LoadAt<int32_t>(header_.data(), kHeaderVersion);
}
uint32_t CMapFile::DecompressedLength() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderDecompressedLength);
}
uint32_t CMapFile::TagIndexOffset() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderIndexOffset);
}

Status CMapFile::OpenFile(const std::string& path, bool mapped) {
    Release();
    if (!file_.OpenReadWrite(path)) {
        // Users would otherwise see only the title fall back to "Untitled".
        return Status::Failed(Format("Could not open %s for reading and writing.\n", path.c_str()),
                              kRed);
    }
    reader_.Attach(mapped);
    path_ = path;
    known_ = file_.Identity();
    return Status::Ok();
}

DiskChange CMapFile::CheckOnDisk() const {
    if (!file_.IsOpen())
        return DiskChange::None;
    const FileIdentity open = file_.Identity();
    if (open.size < known_.size || file_.MappingDamaged() || reader_.WasCutShort())
        return DiskChange::CutShort;
    const FileIdentity atPath = IdentityOf(path_);
    if (!atPath.exists)
        return DiskChange::Removed;
    if (!atPath.SameFile(open))
        return DiskChange::Replaced;
    return open == known_ ? DiskChange::None : DiskChange::Changed;
}

bool CMapFile::CopyTo(const std::string& target) const {
    return CopyFileTo(file_, target);
}

Status CMapFile::ReadIndex() {
    if (ReadHeaders() && ReadEntries()) {
        loaded_ = true;
        return Status::Ok();
    }
    return NotAMap();
}

Status CMapFile::CheckIndex() {
    entries_.clear();
    return ReadHeaders() ? Status::Ok() : NotAMap();
}

Status CMapFile::NotAMap() {
    const std::string text = Format(
        "%s is not a map file: its header or tag index lies outside the file.", path_.c_str());
    Release();
    return Status::Failed(text + "\n", kRed, text);
}

bool CMapFile::ReadHeaders() {
    entries_.clear();
    if (!reader_.Read(0, header_.data(), header_.size()))
        return false;
    uint8_t raw[kIndexHeaderSize];
    if (!reader_.Read(TagIndexOffset(), raw, sizeof raw))
        return false;
    indexHeader_.tagArrayAddress = LoadAt<uint32_t>(raw, 0x00);
    indexHeader_.tagCount = LoadAt<int32_t>(raw, 0x0C);
    indexHeader_.modelDataOffset = LoadAt<uint32_t>(raw, 0x14);
    indexHeader_.modelIndexOffset = LoadAt<uint32_t>(raw, 0x1C);

    const MapLayout layout = LayoutOfVersion(Version());
    const uint32_t headerSize = layout == MapLayout::Pc ? kPcIndexHeaderSize : kIndexHeaderSize;
    const uint32_t entriesOffset = TagIndexOffset() + headerSize;
    if (layout != MapLayout::None)
        magic_ = indexHeader_.tagArrayAddress - entriesOffset;
    if (layout == MapLayout::Xbox) {
        indexHeader_.modelDataOffset -= magic_;
        indexHeader_.modelIndexOffset -= magic_;
    }

    const uint64_t entriesAt = static_cast<uint64_t>(TagIndexOffset()) + headerSize;
    return indexHeader_.tagCount >= 0 &&
           reader_.FitsRecords(entriesAt, static_cast<uint64_t>(indexHeader_.tagCount),
                               kTagEntrySize);
}

bool CMapFile::ReadEntries() {
    const uint32_t headerSize =
        LayoutOfVersion(Version()) == MapLayout::Pc ? kPcIndexHeaderSize : kIndexHeaderSize;
    const uint64_t entriesAt = static_cast<uint64_t>(TagIndexOffset()) + headerSize;
    std::vector<uint8_t> raws;
    raws.resize(static_cast<size_t>(indexHeader_.tagCount) * kTagEntrySize);
    if (!raws.empty() && !reader_.Read(entriesAt, raws.data(), raws.size()))
        return false;

    entries_.resize(static_cast<size_t>(indexHeader_.tagCount));
    names_.assign(entries_.size(), {});
    for (size_t i = 0; i < entries_.size(); ++i) {
        const uint8_t* raw32 = raws.data() + i * kTagEntrySize;
        TagEntry& entry = entries_[i];
        entry.classCode = SwapBytes(LoadAt<uint32_t>(raw32, 0x00));
        entry.class2 = SwapBytes(LoadAt<uint32_t>(raw32, 0x04));
        entry.class3 = SwapBytes(LoadAt<uint32_t>(raw32, 0x08));
        entry.id = LoadAt<uint32_t>(raw32, 0x0C);
        entry.pathOffset = LoadAt<uint32_t>(raw32, 0x10) - magic_;
        const uint32_t meta = LoadAt<uint32_t>(raw32, 0x14) - magic_;
        entry.metaOffset = static_cast<int32_t>(meta) < 0 ? 0 : meta;
        uint8_t name[kTagPathBlock];
        reader_.ReadPadded(entry.pathOffset, name, sizeof name);
        names_[i] = TextUpToZero(name, sizeof name);
    }
    return true;
}

uint32_t CMapFile::MetaSize(size_t index) const {
    if (index + 1 < entries_.size())
        return entries_[index + 1].metaOffset - entries_[index].metaOffset;
    const uint64_t start = entries_[index].metaOffset;
    return start < reader_.Length() ? static_cast<uint32_t>(reader_.Length() - start) : 0;
}

void CMapFile::Release() {
    entries_.clear();
    file_.Close();
    reader_.Detach();
    magic_ = 0;
    loaded_ = false;
    known_ = {};
}

std::string CMapFile::GetTagName(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        return {};
    return names_[static_cast<size_t>(index)];
}

} // namespace vexlan
