#include "session/DocumentFile.h"

#include "common/Format.h"
#include "format/MapConversion.h"
#include "format/MapKind.h"
#include "platform/FileProblem.h"
#include "session/MapCopies.h"

namespace vexlan {

namespace {

// A free working copy's name in the cache folder (not the map open now), or why there is none.
Result<std::unique_ptr<CWorkingFile>> ClaimWorkingFile(const FileSetup& setup,
                                                       const CMapFile& open) {
    std::unique_ptr<CWorkingFile> working = CWorkingFile::Claim(setup.cacheFolder, open.Path());
    if (working == nullptr)
        return Outcome::Refused(
            OutcomeKind::IoFailure,
            Format("Could not expand the compressed map: no working copy can be made in %s.",
                   setup.cacheFolder.c_str()),
            setup.cacheFolder);
    return working;
}

// How the file at `path` is kept, told by its bytes: a map asked for as it is that is compressed
// is opened as the compressed map it is, and a compressed one as the form it has.
FileKind KindOfFile(const std::string& path, FileKind asked) {
    if (ProblemOpening(path, false) != FileProblem::None)
        return asked; // the open says why it cannot be read
    switch (IdentifyMapFileAt(path).kind) {
    case MapFileKind::Compressed:
        return FileKind::CompressedZlib;
    case MapFileKind::Chunked:
        return FileKind::CompressedChunked;
    default:
        return asked;
    }
}

// A file that may be read but not written is opened for viewing.
FileAccess AccessOfFile(const std::string& path, FileAccess asked) {
    if (asked == FileAccess::ReadWrite && ProblemOpening(path, true) == FileProblem::NoPermission &&
        ProblemOpening(path, false) == FileProblem::None)
        return FileAccess::ReadOnly;
    return asked;
}

CompressedForm FormOf(FileKind kind) {
    return kind == FileKind::CompressedChunked ? CompressedForm::Chunked : CompressedForm::Xbox;
}

} // namespace

DiskChange ChangeOnDisk(const std::string& path, const FileIdentity& read) {
    const FileIdentity now = IdentityOf(path);
    if (!now.exists)
        return DiskChange::Removed;
    if (!now.SameFile(read))
        return DiskChange::Replaced;
    return now == read ? DiskChange::None : DiskChange::Changed;
}

Result<std::unique_ptr<CDocumentFile>> CDocumentFile::Open(const std::string& path, FileKind kind,
                                                           FileAccess access,
                                                           const FileSetup& setup,
                                                           const CMapFile& open) {
    auto file = std::make_unique<CDocumentFile>(setup);
    file->path_ = path;
    file->kind_ = KindOfFile(path, kind);
    file->access_ = AccessOfFile(path, access);
    if (file->kind_ == FileKind::Plain)
        return file;
    auto working = ClaimWorkingFile(setup, open);
    if (!working)
        return working.HowItEnded();
    Outcome expanded = DecompressMap(path, working.Value()->Path(), open, setup.log, setup.wait);
    if (!expanded)
        return expanded; // the copy goes with `working`
    file->working_ = std::move(working.Value());
    file->read_ = IdentityOf(path);
    return {std::move(file), std::move(expanded)};
}

DiskChange CDocumentFile::CheckOnDisk(const CMapFile& map) const {
    const DiskChange read = map.CheckOnDisk();
    if (read != DiskChange::None || !IsCompressed())
        return read;
    return ChangeOnDisk(path_, read_);
}

Outcome CDocumentFile::BackUp(std::string& told) {
    if (setup_.backups == BackupRule::None || backedUp_)
        return Outcome::Ok();
    Outcome backup = BackUpBeforeSave(path_, setup_.backups);
    if (!backup)
        return backup;
    backedUp_ = true;
    told += backup.Told().log;
    return Outcome::Ok();
}

Outcome CDocumentFile::Save(CMapFile& map, IEditsToWrite& edits) {
    if (CheckOnDisk(map) != DiskChange::None) {
        // The placements would land in a file that is no longer the one read: another program's
        // map, or one that nobody will open again.
        return Outcome::Refused(OutcomeKind::ChangedOnDisk,
                                Format("Could not save changes: %s has changed on disk since it "
                                       "was opened. Nothing was written.",
                                       path_.c_str()),
                                path_);
    }
    if (IsReadOnly())
        return Outcome::Refused(
            OutcomeKind::ReadOnly,
            Format("Could not save changes: %s is read-only. Nothing was written.", path_.c_str()),
            path_);
    // What cannot be written (a block that cannot grow) is refused before anything is.
    if (Outcome room = edits.CheckRoom(); !room)
        return room;
    std::string told;
    if (Outcome backup = BackUp(told); !backup)
        return backup;
    const Outcome written = edits.WriteInPlace(map);
    map.NoteSaved();
    if (!written && written.Told().UserMustAct())
        return written;
    if (!written)
        return Outcome::Refused(
            OutcomeKind::IoFailure,
            Format("Could not save changes: writing to %s failed.", map.Path().c_str()),
            map.Path());
    if (IsCompressed()) {
        // The working copy holds the edits now; the compressed map gets them whole or not at all.
        CRecordingLog progress;
        if (const Outcome packed = Pack(map, path_, kind_, progress, path_); !packed)
            return Outcome::Refused(OutcomeKind::NotWrittenBack,
                                    Format("Could not save changes: %s could not be written "
                                           "compressed, so it was left as it was. Your changes "
                                           "are kept: save again",
                                           path_.c_str()),
                                    path_);
        read_ = IdentityOf(path_);
        told += Format("Compressed the map into %s\n", path_.c_str());
    }
    return Outcome::Confirmed(told + "Changes saved.\n", "Changes saved.", path_);
}

Outcome CDocumentFile::CheckCopyTarget(const CMapFile& map, const SaveTarget& target,
                                       const IEditsToWrite& edits) const {
    if (Outcome room = edits.CheckRoom(); !room)
        return room;
    if (IsCompressed() && IsSameFile(target.path, map.Path()))
        return Outcome::Refused(OutcomeKind::InUse,
                                Format("%s is the working copy of the open map, which Vexlan "
                                       "removes when it lets go of the map. Choose another name.",
                                       target.path.c_str()),
                                target.path);
    if (map.CheckOnDisk() == DiskChange::CutShort)
        return Outcome::Refused(OutcomeKind::CutShort,
                                Format("Could not save: %s was cut short on disk while it was "
                                       "open, and what was cut can no longer be read. Nothing "
                                       "was written.",
                                       map.Path().c_str()),
                                map.Path());
    return Outcome::Ok();
}

// A file replaced or removed on disk is still open whole, and is what is copied. One written
// into is copied as it is now: the edits are kept, and so is the other program's work, but
// only the user can tell whether the two go together.
std::optional<Outcome> CDocumentFile::ChangedUnderCopy(const CMapFile& map,
                                                       const std::string& target) {
    if (map.CheckOnDisk() != DiskChange::Changed)
        return std::nullopt;
    std::string text =
        Format("%s was changed on disk by another program while it was open. %s holds the map "
               "as it is on disk now, with your changes written into it: check it before you "
               "rely on it.",
               map.Path().c_str(), target.c_str());
    std::string line = text + "\n";
    return Outcome::Done(Notice(OutcomeKind::ChangedOnDisk)
                             .About(map.Path())
                             .Saying(std::move(text))
                             .Logging(std::move(line), Tone::Failure));
}

Outcome CDocumentFile::Pack(const CMapFile& source, const std::string& target, FileKind kind,
                            ILogSink& log, const std::string& shownSource) const {
    if (kind == FileKind::Plain) // written by WriteCopy, never packed
        return CopyNotWritten(target);
    return CompressInto(source, target, FormOf(kind), log, setup_.wait, shownSource);
}

Outcome CDocumentFile::WriteCopy(const CMapFile& map, const SaveTarget& target,
                                 const IEditsToWrite& edits, const CWorkingFile* working) const {
    const EditWriter writer = [&edits](CMapFile& copy) { return edits.WriteInto(copy); };
    if (target.kind == FileKind::Plain)
        return WriteEditedCopy(map, target.path, writer);
    // Compressed from a decompressed copy with the edits; without one, the map itself is that.
    CRecordingLog unused;
    CMapFile copy(unused);
    const CMapFile* source = &map;
    if (working != nullptr) {
        if (Outcome written = WriteEditedCopy(map, working->Path(), writer); !written)
            return written;
        if (!copy.OpenFile(working->Path(), false) || !copy.ReadIndex())
            return CopyNotWritten(target.path);
        source = &copy;
    }
    return Pack(*source, target.path, target.kind, setup_.log, path_);
}

Result<SavedAs> CDocumentFile::SaveAs(const CMapFile& map, const SaveTarget& target,
                                      const IEditsToWrite& edits) {
    if (Outcome checked = CheckCopyTarget(map, target, edits); !checked)
        return checked;
    auto file = std::make_unique<CDocumentFile>(setup_);
    file->path_ = target.path;
    file->kind_ = target.kind;
    if (target.kind != FileKind::Plain) {
        // The copy with the edits that is compressed stays as the new file's working copy.
        auto working = ClaimWorkingFile(setup_, map);
        if (!working)
            return working.HowItEnded();
        file->working_ = std::move(working.Value());
    }
    // Over this file itself, Save As is a save: the backup comes first.
    const bool ownFile = IsSameFile(target.path, path_);
    std::string lines;
    if (ownFile && IsReadOnly())
        return Outcome::Refused(
            OutcomeKind::ReadOnly,
            Format("Could not save changes: %s is read-only. Nothing was written.", path_.c_str()),
            path_);
    if (ownFile) {
        if (Outcome backup = BackUp(lines); !backup)
            return backup;
    }
    file->backedUp_ = ownFile && backedUp_;
    SavedAs saved;
    saved.warning = ChangedUnderCopy(map, target.path);
    if (Outcome written = WriteCopy(map, target, edits, file->working_.get()); !written)
        return written;
    if (file->IsCompressed())
        file->read_ = IdentityOf(target.path);
    const std::string text = Format("Saved the map as %s%s.", target.path.c_str(),
                                    file->IsCompressed() ? " (compressed)" : "");
    saved.done = Outcome::Confirmed(lines + text + "\n", text, target.path);
    saved.file = std::move(file);
    return saved;
}

Outcome CDocumentFile::SaveCopy(const CMapFile& map, const SaveTarget& target,
                                const IEditsToWrite& edits) const {
    const bool compressed = target.kind != FileKind::Plain;
    if (!IsOpen()) {
        if (compressed) // the conversion says so in its own words
            return CompressMap(map, target.path, setup_.log, setup_.wait);
        return Outcome::Refused(OutcomeKind::NoMapOpen, "No map is open.");
    }
    if (compressed && IsSameFile(target.path, map.Path()))
        return CompressMap(map, target.path, setup_.log, setup_.wait);
    if (IsSameFile(target.path, path_))
        return Outcome::Refused(
            OutcomeKind::InUse,
            Format("%s is the open map: Save Changes saves into it.", target.path.c_str()),
            target.path);
    if (Outcome checked = CheckCopyTarget(map, target, edits); !checked)
        return checked;
    // Unsaved edits go into a scratch copy that the compressed one is made from.
    std::unique_ptr<CWorkingFile> scratch;
    if (compressed && edits.Unsaved()) {
        auto claimed = ClaimWorkingFile(setup_, map);
        if (!claimed)
            return claimed.HowItEnded();
        scratch = std::move(claimed.Value());
    }
    const std::optional<Outcome> mixed = ChangedUnderCopy(map, target.path);
    Outcome written = WriteCopy(map, target, edits, scratch.get());
    if (!written || !mixed)
        return written;
    return *mixed;
}

} // namespace vexlan
