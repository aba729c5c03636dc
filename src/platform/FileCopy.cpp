#include "platform/FileCopy.h"

#include <algorithm>
#include <vector>

#include "platform/ReplacementFile.h"

namespace vexlan {

bool CopyFileTo(const CSeekableFile& source, const std::string& target) {
    if (!source.IsOpen())
        return false;
    CReplacementFile copy(target);
    const uint64_t length = source.Length();
    if (!copy.Create() || !copy.File().Reserve(length))
        return false;
    std::vector<uint8_t> chunk(1u << 20);
    for (uint64_t at = 0; at < length; at += chunk.size()) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(chunk.size(), length - at));
        if (source.ReadAt(at, chunk.data(), count) != count ||
            !copy.File().WriteAt(at, chunk.data(), count))
            return false;
    }
    // A copy of a file cut short while it was read is no copy at all.
    if (source.MappingDamaged() || source.Length() != length)
        return false;
    return copy.File().Flush() && copy.Commit();
}

} // namespace vexlan
