/*
 * Locates one resource in a resource file by reading its 16-byte header and then one 12-byte entry
 * of its table, both through CMapReader. Every read is therefore range-checked. Each failure
 * becomes a Damaged outcome carrying one "Skipped ..." log line. On success `out` holds the
 * resource's offset and size, already checked to lie inside the file.
 */
#include "format/ResourceFile.h"

#include "common/Bytes.h"
#include "common/Format.h"

namespace vexlan {

namespace {
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kEntrySize = 12;

const char* NameOf(ResourceType type) {
    switch (type) {
    case ResourceType::Bitmaps:
        return "bitmaps";
    case ResourceType::Sounds:
        return "sounds";
    case ResourceType::Localisation:
        return "localised texts";
    }
    // Reached only for a type value outside the enum, which leaves the name empty in the message.
    return "";
}

Outcome Skipped(const std::string& what, const std::string& why) {
    return Outcome::Failed(Notice(OutcomeKind::Damaged)
                               .About(what)
                               .Logging("Skipped " + what + ": " + why + "\n", Tone::Failure));
}
} // namespace

Outcome LocateResource(const CMapReader& file, ResourceType type, uint32_t index,
                       const std::string& what, ResourceSpan& out) {
    uint8_t header[kHeaderSize];
    // The word at 0x00 must equal the requested type; a file too short for the header fails the
    // same way.
    if (!file.Read(0, header, sizeof header) ||
        LoadAt<uint16_t>(header, 0x00) != static_cast<uint16_t>(type))
        return Skipped(what, Format("the resource file holds no %s.", NameOf(type)));
    const uint32_t count = LoadAt<uint32_t>(header, 0x0C);
    if (index >= count)
        return Skipped(
            what, Format("resource %u is not among the %u of the resource file.", index, count));
    uint8_t entry[kEntrySize];
    // Computed in 64 bits so that the table offset plus index * 12 cannot wrap; for example, a
    // table at 0x1000 and index 3 give an entry at 0x1024.
    const uint64_t entryAt =
        uint64_t{LoadAt<uint32_t>(header, 0x08)} + uint64_t{index} * kEntrySize;
    if (!file.Read(entryAt, entry, sizeof entry))
        return Skipped(what, Format("resource %u lies outside the resource file.", index));
    // The entry gives the resource's offset in its word at 0x08 and its size in its word at 0x04.
    out = {LoadAt<uint32_t>(entry, 0x08), LoadAt<uint32_t>(entry, 0x04)};
    if (!file.Fits(out.offset, out.size))
        return Skipped(what,
                       Format("resource %u (%llu bytes at 0x%08llX) lies outside the resource "
                              "file.",
                              index, static_cast<unsigned long long>(out.size),
                              static_cast<unsigned long long>(out.offset)));
    return Outcome::Ok();
}

} // namespace vexlan
