#include "session/MapCopies.h"

#include "common/Format.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

namespace vexlan {

Outcome CopyNotWritten(const std::string& target) {
    return Outcome::Refused(OutcomeKind::IoFailure,
                            Format("Could not write %s. Nothing was saved there.", target.c_str()),
                            target);
}

Outcome WriteEditedCopy(const CMapFile& source, const std::string& target,
                        const EditWriter& writeEdits) {
    if (!source.IsOpen())
        return CopyNotWritten(target);
    CReplacementFile staged(target);
    staged.Adopt(); // made by the copy below; removed unless committed
    if (!source.CopyTo(staged.TemporaryPath()))
        return CopyNotWritten(target);
    {
        CRecordingLog unused; // the copy's reads are only those of the writes
        CMapFile copy(unused);
        // Its header is read too: a block that grows raises the lengths the header holds.
        if (!copy.OpenFile(staged.TemporaryPath(), false) || !copy.ReadIndex())
            return CopyNotWritten(target);
        // A reason the user must read (a block that cannot grow) is said as it is.
        if (Outcome written = writeEdits(copy); !written)
            return written.Told().UserMustAct() ? written : CopyNotWritten(target);
        if (!copy.Flush())
            return CopyNotWritten(target);
    }
    if (!staged.Commit())
        return CopyNotWritten(target);
    return Outcome::Ok();
}

Outcome CompressInto(const CMapFile& source, const std::string& target, CompressedForm form,
                     ILogSink& log, IWaitCursor& wait, const std::string& shownSource) {
    // The conversion says itself why it refuses these.
    if (!source.IsLoaded() || !source.IsOpen() || IsSameFile(target, source.Path()))
        return CompressMap(source, target, log, wait, form);
    CReplacementFile staged(target);
    staged.Adopt(); // the conversion makes it; removed unless committed
    Outcome packed =
        CompressMap(source, staged.TemporaryPath(), log, wait, form, {shownSource, target});
    if (!packed)
        return packed;
    if (!staged.Commit())
        return CopyNotWritten(target);
    return packed;
}

} // namespace vexlan
