#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "common/Outcome.h"
#include "format/MapReader.h"
#include "format/MapTypes.h"
#include "platform/SeekableFile.h"

namespace vexlan {

// What became of the open map's file on disk since it was opened or last saved here.
enum class DiskChange {
    None,
    Changed,  // written to by another program
    CutShort, // made shorter than it was: part of what was read is gone
    Replaced, // its path now names another file
    Removed,  // its path names nothing
};

// Whether a map may be written, or only read (a file the user may not write).
enum class FileAccess { ReadWrite, ReadOnly };

// The one open map: its file, header, tag index and address translation, and the one
// bounds-checked reader over it that every other component reads (and the scenario writes)
// through.
class CMapFile {
public:
    explicit CMapFile(ILogSink& log) : reader_(file_, log) {}
    CMapFile(const CMapFile&) = delete;
    CMapFile& operator=(const CMapFile&) = delete;

    // Releases the open map, then opens `path` for reading and writing, or only for reading
    // (mapped for the many reads of an open, unless `mapped` is false). A read-only map's writes
    // fail.
    Outcome OpenFile(const std::string& path, bool mapped = true,
                     FileAccess access = FileAccess::ReadWrite);
    // Reads the header and the tag index of the file just opened; a file that is not a map, or a
    // map of a version this program does not read, is released again.
    Outcome ReadIndex();
    // Whether the file just opened is a map of a version this program reads (its header and tag
    // index lie inside it), reading only the headers: the check made before an open lets go of
    // the map open until then.
    Outcome CheckIndex();
    void Release();
    // Writes what the reader wrote through to the file itself.
    bool Flush() { return reader_.Flush(); }

    // Compares the file and its path with what they were at open and after our own saves.
    DiskChange CheckOnDisk() const;
    // Our own writes are no change on disk.
    void NoteSaved() { known_ = file_.Identity(); }
    // Writes every byte of the open file to `target` (a backup); false when that fails.
    bool CopyTo(const std::string& target) const;

    bool IsOpen() const { return file_.IsOpen(); }
    bool IsLoaded() const { return loaded_; }
    const std::string& Path() const { return path_; }
    int32_t Version() const;
    // The layout the map's version chooses; none while no map is loaded.
    MapLayout Layout() const { return loaded_ ? LayoutOfVersion(Version()) : MapLayout::None; }
    // Custom Edition maps have external tags and take them from resource files.
    bool IsCustomEdition() const {
        return loaded_ && Version() == static_cast<int32_t>(MapVersion::CustomEdition);
    }
    // The current PC re-release's maps: their own address base, tag space and BSP vertex blocks.
    bool IsReRelease() const {
        return loaded_ && Version() == static_cast<int32_t>(MapVersion::ReRelease);
    }
    uint32_t Magic() const { return magic_; }
    uint32_t DecompressedLength() const;
    uint32_t TagIndexOffset() const;
    uint32_t TagDataSize() const;
    // The header's checksum (+0x64) as stored, and whether the map's version carries one.
    uint32_t StoredChecksum() const;
    bool CarriesChecksum() const;
    // The re-release's header flags (+0x68), raw.
    uint32_t Flags() const;
    // What the game loads the tag data into (0 for maps that never grow).
    uint32_t TagSpace() const;
    // Whether bitmap pixels are in the map unless a record sends them to bitmaps.map (Custom
    // Edition and re-release maps; plain PC maps keep them all in bitmaps.map).
    bool PixelsInMap() const;
    // Write the header's checksum, or the tag data header's field that steers it (+0x08).
    bool WriteStoredChecksum(uint32_t value);
    bool WriteChecksumSteer(uint32_t value);
    // Why `bytes` more could not be added to the end of the tag data, with a structure BSP of
    // `largestBsp` bytes loaded after it (nothing when they can): only PC and Custom Edition maps
    // grow, only when their tag data ends the file, and only within the tag space.
    std::optional<std::string> WhyTagDataCannotGrow(uint64_t bytes, uint32_t largestBsp) const;
    // Whether nothing but zeros follows the tag data (the end of an expanded compressed map).
    bool TagDataEndsFile() const;
    // Where the tag data ends: where it grows.
    uint64_t TagDataEnd() const;
    // Writes `bytes` at the end of the tag data (over the zeros that may follow it, then past the
    // file's end) and raises the header's file length and tag data size by them; the file offset
    // they were written at, or nothing when a write failed. Check first.
    std::optional<uint32_t> AppendTagData(const std::vector<uint8_t>& bytes);
    const TagIndexHeader& IndexHeader() const { return indexHeader_; }
    const std::vector<TagEntry>& Entries() const { return entries_; }
    std::string GetTagName(int index) const;
    // Bytes from this tag's metadata to the next one's; the last tag's runs to the end of file.
    // External tags and tags without metadata (structure BSPs) have none and are passed over.
    uint32_t MetaSize(size_t index) const;
    const std::array<uint8_t, kHeaderSize>& Header() const { return header_; }
    CMapReader& Reader() { return reader_; }
    const CMapReader& Reader() const { return reader_; }

private:
    bool ReadIndexHeader();
    bool ReadEntries();
    void ReadEntry(const uint8_t* raw, TagEntry& entry, std::string& name) const;
    void MeasureMetadata();
    Outcome NotAMap();
    Outcome Refuse(Outcome why);
    Outcome CheckAddressBase();
    uint32_t IndexHeaderSize() const;
    uint64_t EntriesOffset() const;

    CSeekableFile file_;
    CMapReader reader_;
    std::string path_;
    std::array<uint8_t, kHeaderSize> header_{};
    TagIndexHeader indexHeader_;
    std::vector<TagEntry> entries_;
    std::vector<uint32_t> metaSizes_;
    std::vector<std::string> names_;
    uint32_t magic_ = 0;
    bool loaded_ = false;
    FileIdentity known_;
};

} // namespace vexlan
