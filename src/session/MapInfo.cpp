/*
 * Builds the plain-text Map Info summary of an open map, one newline-ended line per fact: the
 * file, the version, the tag count, the checksum and the tag space. The two helpers each return
 * one line, and MapInfoText joins them in that order.
 */
#include "session/MapInfo.h"

#include "common/Format.h"
#include "format/Checksum.h"
#include "session/Document.h"

namespace vexlan {

namespace {

// A note is added only for the two compressed kinds. Any other kind adds nothing after the path,
// and read-only is appended independently of compression.
std::string FileLine(const CDocumentFile& file) {
    std::string kind;
    if (file.Kind() == FileKind::CompressedZlib)
        kind = " (compressed)";
    else if (file.Kind() == FileKind::CompressedChunked)
        kind = " (chunk-compressed)";
    return "file: " + file.Path() + kind + (file.IsReadOnly() ? " (read-only)" : "") + "\n";
}

std::string ChecksumLine(const CMapFile& map) {
    if (!map.CarriesChecksum())
        return "checksum: none (Xbox maps carry none)\n";
    // The stored value always comes first and the computed one after the slash. For example,
    // stored 0x1234ABCD against computed 0x1234ABCE adds the dirty note, while equal values add
    // nothing.
    const Result<uint32_t> computed = ComputeChecksum(map);
    if (!computed)
        return Format("checksum: 0x%08X / cannot be computed: %s\n", map.StoredChecksum(),
                      computed.HowItEnded().Told().detail.c_str());
    return Format("checksum: 0x%08X / 0x%08X%s\n", map.StoredChecksum(), computed.Value(),
                  computed.Value() == map.StoredChecksum() ? ""
                                                           : " (dirty: the stored value is "
                                                             "not the computed one)");
}

} // namespace

std::string MapInfoText(const CDocument& document) {
    if (!document.IsOpen())
        return {};
    const CMapFile& map = document.Map().File();
    // An empty optional is printed as none rather than passed to TagSpaceText.
    const std::optional<TagSpaceUse> space = TagSpaceOf(map);
    return FileLine(document.File()) +
           Format("version: %d (%s)\n", map.Version(), LabelOfVersion(map.Version())) +
           Format("tags: %d\n", map.IndexHeader().tagCount) + ChecksumLine(map) + "tag space: " +
           (space ? TagSpaceText(*space) : std::string("none (Xbox maps do not grow)")) + "\n";
}

} // namespace vexlan
