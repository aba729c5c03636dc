/*
 * Reads a map header's version from raw header bytes and judges it. HasMapSignatures checks the
 * two literals. HeaderVersion takes the word at 0x004 and looks at the trial's position only when
 * that word names no known layout. CheckMapVersion turns the result into an Outcome. Each function
 * checks the buffer length before loading, so a short header gives false or version 0 rather than
 * a read past the buffer.
 */
#include "format/MapVersionCheck.h"

#include <cstring>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/MapTypes.h"

namespace vexlan {

namespace {
constexpr uint32_t kTrialVersionAt = 0x588;
constexpr uint32_t kFootAt = 0x7FC;
} // namespace

bool HasMapSignatures(const uint8_t* header, size_t length) {
    // kFootAt + 4 is 0x800, the whole header; a shorter buffer cannot hold the foot literal.
    if (length < kFootAt + 4)
        return false;
    return std::memcmp(header, "daeh", 4) == 0 && std::memcmp(header + kFootAt, "toof", 4) == 0;
}

int32_t HeaderVersion(const uint8_t* header, size_t length) {
    if (length < kHeaderVersion + 4)
        return 0;
    const int32_t version = LoadAt<int32_t>(header, kHeaderVersion);
    // A known version at 0x004 wins outright, and a buffer too short to reach 0x588 keeps the
    // unknown value, which CheckMapVersion then refuses.
    if (LayoutOfVersion(version) != MapLayout::None || length < kTrialVersionAt + 4)
        return version;
    // The trial's header is laid out differently, so its word at 0x004 says nothing useful.
    return LoadAt<int32_t>(header, kTrialVersionAt) == kTrialMapVersion ? kTrialMapVersion
                                                                        : version;
}

Outcome CheckMapVersion(const uint8_t* header, size_t length) {
    const int32_t version = HeaderVersion(header, length);
    // The trial's 6 has no entry in kMapVersions, so it gives MapLayout::None and fails here like
    // any other unread version, as does the 0 from a too-short header.
    if (LayoutOfVersion(version) != MapLayout::None)
        return Outcome::Ok();
    return Outcome::Failed(
        Notice(OutcomeKind::UnsupportedVersion)
            .Saying(Format("This map's version (%d) is not supported. Vexlan opens Xbox (5), "
                           "PC (7), Custom Edition (609) and re-release (13) maps.",
                           version))
            .Logging(Format("Unsupported map version %d.\n", version), Tone::Failure));
}

} // namespace vexlan
