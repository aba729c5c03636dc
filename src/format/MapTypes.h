#pragma once

#include <cstdint>
#include <string>

namespace vexlan {

using TagId = uint32_t;

// A class code as the 32-bit little-endian value of its characters in reading order.
constexpr uint32_t MakeClass(const char (&code)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

namespace tagclass {
inline constexpr uint32_t kBitm = MakeClass("bitm");
inline constexpr uint32_t kScnr = MakeClass("scnr");
inline constexpr uint32_t kMode = MakeClass("mode");
inline constexpr uint32_t kMod2 = MakeClass("mod2");
inline constexpr uint32_t kScen = MakeClass("scen");
inline constexpr uint32_t kShdr = MakeClass("shdr");
inline constexpr uint32_t kObje = MakeClass("obje");
inline constexpr uint32_t kItem = MakeClass("item");
inline constexpr uint32_t kPphy = MakeClass("pphy");
inline constexpr uint32_t kColl = MakeClass("coll");
inline constexpr uint32_t kSoso = MakeClass("soso");
inline constexpr uint32_t kWeap = MakeClass("weap");
inline constexpr uint32_t kItmc = MakeClass("itmc");
} // namespace tagclass

// The four characters of a class code in reading order.
std::string ClassText(uint32_t code);
// The same for people to read: "none" for a code that is not four printable characters (an
// empty parent class is stored as 0xFFFFFFFF, which would show as "ÿÿÿÿ").
std::string ClassLabel(uint32_t code);

// The versions of map this program reads (the int32 at header offset 4). Custom Edition maps are
// read as PC maps, with external tags and a resource-format bitmaps.map besides; the re-release's
// (13) as PC maps too, with its own address base, tag space and BSP vertex blocks.
enum class MapVersion : int32_t { Xbox = 5, Pc = 7, ReRelease = 13, CustomEdition = 609 };

// The layout of a map's vertices, models and pixels, which its version chooses; none while no map
// is loaded.
enum class MapLayout { None, Xbox, Pc };

// What the tag data of PC and Custom Edition maps is loaded into: it holds the tag data and, after
// it, the largest structure BSP. The re-release loads into 64 MiB.
inline constexpr uint32_t kTagSpace = 0x1700000;
inline constexpr uint32_t kReReleaseTagSpace = 0x4000000;

struct MapVersionInfo {
    MapVersion value;
    MapLayout layout;
    const char* label;
    // Bytes the game loads the tag data into (0: the map never grows).
    uint32_t tagSpace;
    // The header's checksum (+0x64) is the CRC of the map's contents (Xbox maps carry none).
    bool checksummed;
    // A bitmap record's pixels are in the map itself unless its flags send them to bitmaps.map;
    // in plain PC maps they are all in bitmaps.map.
    bool pixelsInMap;
};
inline constexpr MapVersionInfo kMapVersions[] = {
    {MapVersion::Xbox, MapLayout::Xbox, "xbox", 0, false, true},
    {MapVersion::Pc, MapLayout::Pc, "pc", kTagSpace, true, false},
    {MapVersion::ReRelease, MapLayout::Pc, "re-release", kReReleaseTagSpace, true, true},
    {MapVersion::CustomEdition, MapLayout::Pc, "custom edition", kTagSpace, true, true},
};

// The facts of a version this program reads; null for any other.
constexpr const MapVersionInfo* InfoOfVersion(int32_t version) {
    for (const MapVersionInfo& info : kMapVersions) {
        if (static_cast<int32_t>(info.value) == version)
            return &info;
    }
    return nullptr;
}

constexpr MapLayout LayoutOfVersion(int32_t version) {
    const MapVersionInfo* info = InfoOfVersion(version);
    return info != nullptr ? info->layout : MapLayout::None;
}

// What kind of map a version is, as vexlan-cli names it; empty for versions not read.
constexpr const char* LabelOfVersion(int32_t version) {
    const MapVersionInfo* info = InfoOfVersion(version);
    return info != nullptr ? info->label : "";
}

inline constexpr uint32_t kHeaderSize = 0x800;
inline constexpr uint32_t kHeaderVersion = 0x004;
inline constexpr uint32_t kHeaderDecompressedLength = 0x008;
inline constexpr uint32_t kHeaderIndexOffset = 0x010;
inline constexpr uint32_t kHeaderTagDataSize = 0x014; // the tag index and tag data together
inline constexpr uint32_t kHeaderChecksum = 0x064;
// The re-release's header flags (bit 2: classic only; bits 0 and 1 disputed, shown raw).
inline constexpr uint32_t kHeaderFlags = 0x068;
inline constexpr uint32_t kIndexHeaderSize = 36;
inline constexpr uint32_t kPcIndexHeaderSize = 40;
inline constexpr uint32_t kTagEntrySize = 32;
inline constexpr uint32_t kTagPathBlock = 128;

// The tag data header (at the tag index offset): the fields the checksum reads and steers.
inline constexpr uint32_t kIndexTagArrayAddress = 0x00;
inline constexpr uint32_t kIndexScenarioId = 0x04;
inline constexpr uint32_t kIndexChecksumSteer = 0x08; // hashed; map builders steer the CRC with it
inline constexpr uint32_t kIndexModelDataOffset = 0x14;
inline constexpr uint32_t kIndexModelDataSize = 0x20;

// The tag index header fields the program interprets.
struct TagIndexHeader {
    uint32_t tagArrayAddress = 0;
    TagId scenarioId = 0;
    int32_t tagCount = 0;
    uint32_t modelDataOffset = 0;
    uint32_t modelIndexOffset = 0;
};

// One tag index entry after load: codes in reading order, addresses turned into file offsets.
// An external tag (Custom Edition) keeps its data in a resource file: it has no metadata offset,
// only the number of its resource there.
struct TagEntry {
    uint32_t classCode = 0;
    uint32_t class2 = 0;
    uint32_t class3 = 0;
    TagId id = 0;
    uint32_t pathOffset = 0;
    uint32_t metaOffset = 0;
    bool external = false;
    uint32_t resourceIndex = 0;
};

// Offsets inside the 12-byte block reference and 16-byte tag reference of tag metadata.
inline constexpr uint32_t kBlockRefCount = 0x00;
inline constexpr uint32_t kBlockRefPointer = 0x04;
inline constexpr uint32_t kTagRefId = 0x0C;

} // namespace vexlan
