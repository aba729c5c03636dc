#include "format/MapFile.h"

#include <algorithm>

#include <optional>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/MapKind.h"
#include "format/MapVersionCheck.h"
#include "format/TagPath.h"
#include "platform/FileCopy.h"

namespace vexlan {

namespace {

OutcomeKind KindOfProblem(FileProblem problem) {
    switch (problem) {
    case FileProblem::Missing:
        return OutcomeKind::Missing;
    case FileProblem::Folder:
        return OutcomeKind::IsAFolder;
    case FileProblem::NoPermission:
        return OutcomeKind::NoPermission;
    default:
        return OutcomeKind::IoFailure;
    }
}

} // namespace

int32_t CMapFile::Version() const {
    return LoadAt<int32_t>(header_.data(), kHeaderVersion);
}
uint32_t CMapFile::DecompressedLength() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderDecompressedLength);
}
uint32_t CMapFile::TagIndexOffset() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderIndexOffset);
}
uint32_t CMapFile::TagDataSize() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderTagDataSize);
}
uint32_t CMapFile::StoredChecksum() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderChecksum);
}
uint32_t CMapFile::Flags() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderFlags);
}
uint32_t CMapFile::TagSpace() const {
    const MapVersionInfo* info = loaded_ ? InfoOfVersion(Version()) : nullptr;
    return info != nullptr ? info->tagSpace : 0;
}
bool CMapFile::PixelsInMap() const {
    const MapVersionInfo* info = loaded_ ? InfoOfVersion(Version()) : nullptr;
    return info != nullptr && info->pixelsInMap;
}
bool CMapFile::CarriesChecksum() const {
    const MapVersionInfo* info = loaded_ ? InfoOfVersion(Version()) : nullptr;
    return info != nullptr && info->checksummed;
}

bool CMapFile::WriteStoredChecksum(uint32_t value) {
    StoreAt<uint32_t>(header_.data(), kHeaderChecksum, value);
    return reader_.Write(kHeaderChecksum, &value, sizeof value);
}

bool CMapFile::WriteChecksumSteer(uint32_t value) {
    return reader_.Write(uint64_t{TagIndexOffset()} + kIndexChecksumSteer, &value, sizeof value);
}

uint64_t CMapFile::TagDataEnd() const {
    return uint64_t{TagIndexOffset()} + TagDataSize();
}

// What follows the tag data may only be the zeros an expanded compressed map ends with (its
// working copy is 2048 bytes longer than its header says): those are overwritten as it grows.
bool CMapFile::TagDataEndsFile() const {
    const uint64_t end = TagDataEnd();
    const uint64_t length = reader_.Length();
    if (end > length || length - end > kHeaderSize)
        return false;
    if (end == length)
        return true;
    std::vector<uint8_t> after(static_cast<size_t>(length - end));
    return reader_.Read(end, after.data(), after.size()) &&
           std::all_of(after.begin(), after.end(), [](uint8_t b) { return b == 0; });
}

std::optional<std::string> CMapFile::WhyTagDataCannotGrow(uint64_t bytes,
                                                          uint32_t largestBsp) const {
    auto refused = [](const std::string& why) { return std::optional<std::string>(why); };
    if (Layout() != MapLayout::Pc)
        return refused("a block of placements must grow, and Xbox maps cannot grow (delete a "
                       "placement of that class first to make room).");
    if (!TagDataEndsFile())
        return refused(Format("a block of placements must grow at the end of the tag data, but "
                              "the tag data does not end the file (tag index at 0x%X + tag data "
                              "size 0x%X = 0x%llX, the file has 0x%llX bytes).",
                              TagIndexOffset(), TagDataSize(),
                              static_cast<unsigned long long>(TagDataEnd()),
                              static_cast<unsigned long long>(reader_.Length())));
    const uint64_t needed = uint64_t{TagDataSize()} + bytes + largestBsp;
    if (needed > TagSpace())
        return refused(Format("the tag data (%u bytes) would grow by %llu bytes, and with the "
                              "largest structure BSP (%u bytes) it would need %llu bytes, more "
                              "than the %u bytes (%u MiB) the game loads tags into.",
                              TagDataSize(), static_cast<unsigned long long>(bytes), largestBsp,
                              static_cast<unsigned long long>(needed), TagSpace(),
                              TagSpace() >> 20));
    return std::nullopt;
}

std::optional<uint32_t> CMapFile::AppendTagData(const std::vector<uint8_t>& bytes) {
    const uint64_t at = TagDataEnd();
    const uint64_t length = reader_.Length();
    if (bytes.empty() || at > length || at + bytes.size() > UINT32_MAX)
        return std::nullopt;
    // Over the zeros that may follow the tag data first, then past the file's end.
    const size_t within = static_cast<size_t>(std::min<uint64_t>(bytes.size(), length - at));
    if ((within > 0 && !reader_.Write(at, bytes.data(), within)) ||
        (within < bytes.size() && !reader_.Append(bytes.data() + within, bytes.size() - within)))
        return std::nullopt;
    const auto grown = static_cast<uint32_t>(bytes.size());
    StoreAt<uint32_t>(header_.data(), kHeaderDecompressedLength, DecompressedLength() + grown);
    StoreAt<uint32_t>(header_.data(), kHeaderTagDataSize, TagDataSize() + grown);
    if (!reader_.Write(kHeaderDecompressedLength, header_.data() + kHeaderDecompressedLength, 4) ||
        !reader_.Write(kHeaderTagDataSize, header_.data() + kHeaderTagDataSize, 4))
        return std::nullopt;
    return static_cast<uint32_t>(at);
}

Outcome CMapFile::OpenFile(const std::string& path, bool mapped, FileAccess access) {
    Release();
    const bool writing = access == FileAccess::ReadWrite;
    if (!(writing ? file_.OpenReadWrite(path) : file_.OpenReadOnly(path))) {
        // Users would otherwise see only the title fall back to "Untitled": a missing file, a
        // folder or a file that may not be opened says so.
        const FileProblem problem = file_.OpenProblem(path);
        return Outcome::Refused(KindOfProblem(problem),
                                FileProblemText(problem, path, writing, file_.OpenError()), path);
    }
    reader_.Attach(mapped);
    path_ = path;
    known_ = file_.Identity();
    return Outcome::Ok();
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

Outcome CMapFile::ReadIndex() {
    if (const Outcome checked = CheckIndex(); !checked)
        return checked;
    if (!ReadEntries())
        return NotAMap();
    MeasureMetadata();
    loaded_ = true;
    return Outcome::Ok();
}

Outcome CMapFile::CheckIndex() {
    entries_.clear();
    metaSizes_.clear();
    // What the file is, by its bytes: a compressed map, one cut short or no map at all is told
    // as what it is (a text file's version would be whatever its fifth to eighth bytes say).
    const MapFileFacts facts =
        IdentifyMapFile(reader_.Length(), [this](uint64_t offset, void* buffer, size_t length) {
            return reader_.Read(offset, buffer, length);
        });
    if (facts.kind != MapFileKind::Map && facts.kind != MapFileKind::CutShort)
        return Refuse(MapFileRefusal(path_, facts));
    if (!reader_.Read(0, header_.data(), header_.size()))
        return Refuse(MapFileRefusal(path_, facts));
    // A version read in another layout would give nonsense, so it is refused before reading on.
    if (const Outcome version = CheckMapVersion(header_.data(), header_.size()); !version)
        return Refuse(version);
    if (!ReadIndexHeader())
        return facts.kind == MapFileKind::CutShort ? Refuse(MapFileRefusal(path_, facts))
                                                   : NotAMap();
    return Version() == static_cast<int32_t>(MapVersion::ReRelease) ? CheckAddressBase()
                                                                    : Outcome::Ok();
}

Outcome CMapFile::Refuse(Outcome why) {
    Release();
    return why;
}

Outcome CMapFile::NotAMap() {
    const std::string text = Format(
        "%s is not a map file: its header or tag index lies outside the file.", path_.c_str());
    return Refuse(Outcome::Refused(OutcomeKind::NotAMap, text, path_));
}

// A re-release map's addresses count from a base of its own: the tag array's address less the
// 40-byte header it follows. A base that cannot hold the tag data, or that puts the tags' paths
// outside the file, is not the one the map was built with, and what it is instead is not known.
Outcome CMapFile::CheckAddressBase() {
    const uint32_t arrayAddress = indexHeader_.tagArrayAddress;
    const uint32_t base = arrayAddress - kPcIndexHeaderSize;
    bool placed =
        arrayAddress >= kPcIndexHeaderSize && uint64_t{base} + TagDataSize() <= 0x100000000ull;
    if (placed && indexHeader_.tagCount > 0) {
        uint8_t first[kTagEntrySize];
        placed = reader_.Read(EntriesOffset(), first, sizeof first) &&
                 reader_.Fits(static_cast<uint32_t>(LoadAt<uint32_t>(first, 0x10) - magic_), 1);
    }
    if (placed)
        return Outcome::Ok();
    const std::string text =
        Format("%s is a re-release map whose tag index cannot be placed: with the address base "
               "0x%08X (its tag array address 0x%08X less 0x28) its tags lie outside the file, "
               "and how else this map addresses them is not known.",
               path_.c_str(), base, arrayAddress);
    return Refuse(Outcome::Refused(OutcomeKind::NotAMap, text, path_));
}

bool CMapFile::ReadIndexHeader() {
    uint8_t raw[kIndexHeaderSize];
    if (!reader_.Read(TagIndexOffset(), raw, sizeof raw))
        return false;
    indexHeader_.tagArrayAddress = LoadAt<uint32_t>(raw, kIndexTagArrayAddress);
    indexHeader_.scenarioId = LoadAt<uint32_t>(raw, kIndexScenarioId);
    indexHeader_.tagCount = LoadAt<int32_t>(raw, 0x0C);
    indexHeader_.modelDataOffset = LoadAt<uint32_t>(raw, 0x14);
    indexHeader_.modelIndexOffset = LoadAt<uint32_t>(raw, 0x1C);

    const MapLayout layout = LayoutOfVersion(Version());
    const uint32_t entriesOffset = TagIndexOffset() + IndexHeaderSize();
    if (layout != MapLayout::None)
        magic_ = indexHeader_.tagArrayAddress - entriesOffset;
    if (layout == MapLayout::Xbox) {
        indexHeader_.modelDataOffset -= magic_;
        indexHeader_.modelIndexOffset -= magic_;
    }
    return indexHeader_.tagCount >= 0 &&
           reader_.FitsRecords(EntriesOffset(), static_cast<uint64_t>(indexHeader_.tagCount),
                               kTagEntrySize);
}

uint32_t CMapFile::IndexHeaderSize() const {
    return LayoutOfVersion(Version()) == MapLayout::Pc ? kPcIndexHeaderSize : kIndexHeaderSize;
}

uint64_t CMapFile::EntriesOffset() const {
    return static_cast<uint64_t>(TagIndexOffset()) + IndexHeaderSize();
}

bool CMapFile::ReadEntries() {
    std::vector<uint8_t> raws(static_cast<size_t>(indexHeader_.tagCount) * kTagEntrySize);
    if (!raws.empty() && !reader_.Read(EntriesOffset(), raws.data(), raws.size()))
        return false;
    entries_.resize(static_cast<size_t>(indexHeader_.tagCount));
    names_.assign(entries_.size(), {});
    for (size_t i = 0; i < entries_.size(); ++i)
        ReadEntry(raws.data() + i * kTagEntrySize, entries_[i], names_[i]);
    return true;
}

void CMapFile::ReadEntry(const uint8_t* raw, TagEntry& entry, std::string& name) const {
    entry.classCode = SwapBytes(LoadAt<uint32_t>(raw, 0x00));
    entry.class2 = SwapBytes(LoadAt<uint32_t>(raw, 0x04));
    entry.class3 = SwapBytes(LoadAt<uint32_t>(raw, 0x08));
    entry.id = LoadAt<uint32_t>(raw, 0x0C);
    entry.pathOffset = LoadAt<uint32_t>(raw, 0x10) - magic_;
    // In a Custom Edition map the word at +0x14 of an external tag numbers a resource; taken for
    // an address it would point anywhere in the map.
    entry.external = Version() == static_cast<int32_t>(MapVersion::CustomEdition) &&
                     LoadAt<uint32_t>(raw, 0x18) != 0;
    if (entry.external) {
        entry.resourceIndex = LoadAt<uint32_t>(raw, 0x14);
    } else {
        // An entry without an address (a structure BSP's) has no metadata here; in an Xbox map
        // 0 minus the magic would not even come out negative.
        const uint32_t address = LoadAt<uint32_t>(raw, 0x14);
        const uint32_t meta = address - magic_;
        entry.metaOffset = address == 0 || static_cast<int32_t>(meta) < 0 ? 0 : meta;
    }
    uint8_t text[kTagPathBlock];
    reader_.ReadPadded(entry.pathOffset, text, sizeof text);
    name = TextUpToZero(text, sizeof text);
}

// Each tag's metadata runs up to the next tag's, the last one's to the end of the file. Maps hold
// tags whose entries give no metadata between the others: structure BSPs (found through the
// scenario; their entries have no address, read as offset 0) and, in Custom Edition maps,
// external tags. Those have none, and the tag before them runs on to the next tag that has some:
// measured up to them, its size would wrap around to a huge one.
void CMapFile::MeasureMetadata() {
    metaSizes_.assign(entries_.size(), 0);
    std::optional<uint32_t> next; // where the next tag with metadata has it
    for (size_t i = entries_.size(); i-- > 0;) {
        const TagEntry& entry = entries_[i];
        if (entry.external || entry.metaOffset == 0)
            continue;
        if (next)
            metaSizes_[i] = *next - entry.metaOffset;
        else if (entry.metaOffset < reader_.Length())
            metaSizes_[i] = static_cast<uint32_t>(reader_.Length() - entry.metaOffset);
        next = entry.metaOffset;
    }
}

uint32_t CMapFile::MetaSize(size_t index) const {
    return index < metaSizes_.size() ? metaSizes_[index] : 0;
}

void CMapFile::Release() {
    entries_.clear();
    metaSizes_.clear();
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
