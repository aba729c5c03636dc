#include "session/MapCopies.h"

#include "common/Format.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"
#include "platform/ReplacementFile.h"

namespace vexlan {

namespace {

// Hands lines on with file names changed: the conversion names the files it works with, the user
// knows others.
class CRenamingLog : public ILogSink {
public:
    CRenamingLog(ILogSink& target, std::vector<std::pair<std::string, std::string>> names)
        : target_(target), names_(std::move(names)) {}
    void Print(const std::string& text, Tone tone) override {
        std::string shown = text;
        for (const auto& [from, to] : names_) {
            if (from.empty())
                continue;
            for (size_t at = shown.find(from); at != std::string::npos;
                 at = shown.find(from, at + to.size()))
                shown.replace(at, from.size(), to);
        }
        target_.Print(shown, tone);
    }
    void Skipped(const std::string& line) override { target_.Skipped(line); }
    void Flush() override { target_.Flush(); }

private:
    ILogSink& target_;
    std::vector<std::pair<std::string, std::string>> names_;
};

Outcome NotWritten(const std::string& target) {
    const std::string text = Format("Could not write %s. Nothing was saved there.", target.c_str());
    return Outcome::Failed({text + "\n", Tone::Failure, text});
}

} // namespace

Outcome WriteEditedCopy(const CMapFile& source, const std::string& target,
                        const EditWriter& writeEdits) {
    if (!source.IsOpen())
        return NotWritten(target);
    CReplacementFile staged(target);
    staged.Adopt(); // made by the copy below; removed unless committed
    if (!source.CopyTo(staged.TemporaryPath()))
        return NotWritten(target);
    {
        CRecordingLog unused; // the copy's reads are only those of the writes
        CMapFile copy(unused);
        // Its header is read too: a block that grows raises the lengths the header holds.
        if (!copy.OpenFile(staged.TemporaryPath(), false) || !copy.ReadIndex() ||
            !writeEdits(copy) || !copy.Flush())
            return NotWritten(target);
    }
    if (!staged.Commit())
        return NotWritten(target);
    return Outcome::Ok();
}

Outcome CompressInto(const CMapFile& source, const std::string& target, ILogSink& log,
                     IWaitCursor& wait,
                     std::vector<std::pair<std::string, std::string>> shownNames) {
    // The conversion says itself why it refuses these.
    if (!source.IsLoaded() || !source.IsOpen() || IsSameFile(target, source.Path()))
        return CompressMap(source, target, log, wait);
    CReplacementFile staged(target);
    staged.Adopt(); // the conversion makes it; removed unless committed
    shownNames.emplace_back(staged.TemporaryPath(), target);
    CRenamingLog shown(log, std::move(shownNames));
    Outcome packed = CompressMap(source, staged.TemporaryPath(), shown, wait);
    if (!packed)
        return packed;
    if (!staged.Commit()) {
        const std::string text =
            Format("Could not write %s. Nothing was saved there.", target.c_str());
        return Outcome::Failed({text + "\n", Tone::Failure, text});
    }
    return packed;
}

} // namespace vexlan
