#include "session/Document.h"

#include <algorithm>

#include "common/Format.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"
#include "session/MapCopies.h"

namespace vexlan {

namespace {

Outcome Failure(const std::string& text) {
    return Outcome::Failed({text + "\n", Tone::Failure, text});
}

DocumentChange ChangeOf(DocumentChange::MapEvent map, bool selection, bool history) {
    DocumentChange change;
    change.map = map;
    change.selection = selection;
    change.history = history;
    return change;
}

} // namespace

CDocument::CDocument(ITextureUploader& uploader)
    : uploader_(uploader), map_(std::make_unique<CLoadedMap>(uploader)) {}

CDocument::~CDocument() = default;

void CDocument::SetLog(ILogSink* log) {
    log_ = log;
    map_->SetLog(log);
}

OpenReport CDocument::Open(const LoadRequest& request) {
    OpenReport told;
    if (Load(request, Keep::Nothing, told))
        Notify(ChangeOf(DocumentChange::MapEvent::Opened, true, true));
    return told;
}

OpenReport CDocument::Reload(LoadRequest request) {
    if (!IsOpen()) {
        OpenReport nothing;
        nothing.ending = Outcome::Quiet();
        return nothing;
    }
    if (request.path.empty()) {
        request.path = loaded_.path;
        request.compressedSource = loaded_.compressedSource;
        request.compressedDocument = loaded_.compressedDocument;
    }
    OpenReport told;
    if (Load(request, Keep::Bsp, told))
        Notify(ChangeOf(DocumentChange::MapEvent::Reloaded, true, true));
    return told;
}

bool CDocument::Load(const LoadRequest& request, Keep keep, OpenReport& told) {
    std::unique_ptr<CLoadedMap> map = LoadMap(request, uploader_, told);
    if (map == nullptr)
        return false; // the open map, and its unsaved edits, stay as they were
    const int bsp = bsp_;
    const ObjectClass mode = mode_;
    const int selected = selected_;
    Replace(std::move(map), keep == Keep::Everything);
    loaded_ = request;
    compressedRead_ =
        request.compressedDocument ? IdentityOf(request.compressedSource) : FileIdentity{};
    if (keep != Keep::Nothing && bsp < map_->Bsps().GetBspCount())
        bsp_ = bsp;
    if (keep == Keep::Everything) {
        mode_ = mode;
        selected_ = selected < SelectableCount() ? selected : -1;
    }
    return true;
}

// The old map's textures go before the map itself; its views of the file end with it.
void CDocument::Replace(std::unique_ptr<CLoadedMap> map, bool keepHistory) {
    map_->Textures().Unload();
    map_ = std::move(map);
    map_->SetLog(log_);
    ++revision_;
    ++geometryRevision_;
    if (!keepHistory)
        history_.Clear();
    backupMade_ = false;
    mode_ = ObjectClass::None;
    selected_ = -1;
    bsp_ = 0;
}

void CDocument::Close() {
    Replace(std::make_unique<CLoadedMap>(uploader_), false);
    loaded_ = {};
    compressedRead_ = {};
    Notify(ChangeOf(DocumentChange::MapEvent::Closed, true, true));
}

ILogSink& CDocument::Log() const {
    return log_ != nullptr ? *log_ : noLog_;
}

bool CDocument::WriteEdits(CMapFile& file) const {
    return map_->Scenario().CopyTo(file) && map_->Bsps().WriteEditedVertices(file.Reader()) &&
           file.Flush();
}

DiskChange CDocument::FileChange() const {
    const DiskChange working = map_->File().CheckOnDisk();
    if (working != DiskChange::None || !IsCompressed())
        return working;
    const FileIdentity compressed = IdentityOf(loaded_.compressedSource);
    if (!compressed.exists)
        return DiskChange::Removed;
    if (!compressed.SameFile(compressedRead_))
        return DiskChange::Replaced;
    return compressed == compressedRead_ ? DiskChange::None : DiskChange::Changed;
}

Outcome CDocument::BackUp(std::string& told) {
    if (backupRule_ == BackupRule::None || backupMade_)
        return Outcome::Ok();
    Outcome backup = BackUpBeforeSave(FilePath(), backupRule_);
    if (!backup)
        return backup;
    backupMade_ = true;
    told += backup.Told().log;
    return Outcome::Ok();
}

Outcome CDocument::Save() {
    if (!IsOpen())
        return Failure("No map is open.");
    const std::string& path = FilePath();
    if (FileChange() != DiskChange::None) {
        // The placements would land in a file that is no longer the one read: another program's
        // map, or one that nobody will open again.
        return Failure(Format("Could not save changes: %s has changed on disk since it was "
                              "opened. Nothing was written. To keep your changes, save them "
                              "under a new name with File > Save As...; File > Reload opens the "
                              "map as it is on disk now.",
                              path.c_str()));
    }
    // What cannot be written (a block that cannot grow) is refused before anything is.
    if (Outcome room = map_->Scenario().CheckRoom(); !room)
        return room;
    std::string told;
    if (Outcome backup = BackUp(told); !backup)
        return backup;
    CMapFile& file = map_->File();
    const Outcome saved = map_->Scenario().SaveTo(file);
    const bool written = saved && map_->Bsps().WriteEditedVertices(file.Reader()) && file.Flush();
    file.NoteSaved();
    if (!saved && saved.Told().UserMustAct())
        return saved;
    if (!written)
        return Failure(
            Format("Could not save changes: writing to %s failed.", file.Path().c_str()));
    if (IsCompressed()) {
        // The working copy holds the edits now; the compressed map gets them whole or not at all.
        CRecordingLog progress;
        const Outcome packed =
            CompressInto(file, path, progress, wait_ != nullptr ? *wait_ : noWait_);
        if (!packed)
            return Failure(Format("Could not save changes: %s could not be written compressed, "
                                  "so it was left as it was. Your changes are kept: save again, "
                                  "or save them under a new name with File > Save As....",
                                  path.c_str()));
        compressedRead_ = IdentityOf(path);
        told += Format("Compressed the map into %s\n", path.c_str());
    }
    history_.MarkSaved();
    Notify(ChangeOf(DocumentChange::MapEvent::None, false, true));
    return Outcome::Done(Confirmation(told + "Changes saved.\n", "Changes saved."));
}

Outcome CDocument::CheckCopyTarget(const SaveTarget& target) const {
    if (Outcome room = map_->Scenario().CheckRoom(); !room)
        return room;
    if (IsCompressed() && IsSameFile(target.path, map_->File().Path()))
        return Failure(Format("%s is the working copy of the open map, which Vexlan removes when "
                              "it lets go of the map. Choose another name.",
                              target.path.c_str()));
    if (map_->File().CheckOnDisk() == DiskChange::CutShort)
        return Failure(Format("Could not save: %s was cut short on disk while it was open, and "
                              "what was cut can no longer be read. Nothing was written.",
                              map_->File().Path().c_str()));
    return Outcome::Ok();
}

// A file replaced or removed on disk is still open whole, and is what is copied. One written
// into is copied as it is now: the edits are kept, and so is the other program's work, but
// only the user can tell whether the two go together.
std::optional<Outcome> CDocument::ChangedUnderCopy(const std::string& target) const {
    if (map_->File().CheckOnDisk() != DiskChange::Changed)
        return std::nullopt;
    const std::string text =
        Format("%s was changed on disk by another program while it was open. %s holds the map "
               "as it is on disk now, with your changes written into it: check it before you "
               "rely on it.",
               map_->File().Path().c_str(), target.c_str());
    return Outcome::Done({text + "\n", Tone::Failure, text, true});
}

Outcome CDocument::WriteCopy(const SaveTarget& target, bool keepWorking) const {
    const EditWriter edits = [this](CMapFile& file) { return WriteEdits(file); };
    if (!target.compressed)
        return WriteEditedCopy(map_->File(), target.path, edits);
    // Compressed from a decompressed copy with the edits; without edits the map itself is that,
    // unless the copy is wanted on its own (as the working copy of the map saved as).
    std::vector<std::pair<std::string, std::string>> shown;
    CRecordingLog unused;
    CMapFile copy(unused);
    const CMapFile* source = &map_->File();
    if (IsModified() || keepWorking) {
        if (Outcome written = WriteEditedCopy(map_->File(), target.working, edits); !written)
            return written;
        if (!copy.OpenFile(target.working, false) || !copy.ReadIndex())
            return Failure(
                Format("Could not write %s. Nothing was saved there.", target.path.c_str()));
        source = &copy;
        shown.emplace_back(target.working, FilePath());
    } else if (IsCompressed()) {
        shown.emplace_back(map_->File().Path(), FilePath());
    }
    return CompressInto(*source, target.path, Log(), wait_ != nullptr ? *wait_ : noWait_,
                        std::move(shown));
}

OpenReport CDocument::SaveAs(const SaveTarget& target, LoadRequest request) {
    OpenReport told;
    told.ending = !IsOpen() ? Failure("No map is open.") : CheckCopyTarget(target);
    if (!told.Succeeded())
        return told;
    // Over the document's own file, Save As is a save: the backup comes first.
    const bool ownFile = IsSameFile(target.path, FilePath());
    std::string lines;
    if (ownFile) {
        if (Outcome backup = BackUp(lines); !backup) {
            told.ending = std::move(backup);
            return told;
        }
    }
    const bool backedUp = ownFile && backupMade_;
    const std::optional<Outcome> mixed = ChangedUnderCopy(target.path);
    if (Outcome written = WriteCopy(target, true); !written) {
        told.ending = std::move(written);
        return told;
    }
    if (mixed)
        told.along.push_back(*mixed);
    request.path = target.compressed ? target.working : target.path;
    request.compressedSource = target.compressed ? target.path : std::string();
    request.compressedDocument = target.compressed;
    if (!Load(request, Keep::Everything, told)) {
        const std::string text =
            Format("%s was written, but could not be opened again; the map open before stays "
                   "open, with its changes unsaved.",
                   target.path.c_str());
        told.along.push_back(std::move(told.ending));
        told.ending = Outcome::Failed({text + "\n", Tone::Failure, text});
        return told;
    }
    backupMade_ = backedUp;
    history_.MarkSaved();
    Notify(ChangeOf(DocumentChange::MapEvent::Reloaded, true, true));
    const std::string text = Format("Saved the map as %s%s.", target.path.c_str(),
                                    target.compressed ? " (compressed)" : "");
    if (told.ending.Told().UserMustAct()) // damaged blocks skipped on the way
        told.along.push_back(std::move(told.ending));
    told.ending = Outcome::Done(Confirmation(lines + text + "\n", text));
    return told;
}

Outcome CDocument::SaveCopy(const SaveTarget& target) {
    if (!IsOpen()) {
        if (target.compressed) // the conversion says so in its own words
            return CompressMap(map_->File(), target.path, Log(),
                               wait_ != nullptr ? *wait_ : noWait_);
        return Failure("No map is open.");
    }
    if (target.compressed && IsSameFile(target.path, map_->File().Path()))
        return CompressMap(map_->File(), target.path, Log(), wait_ != nullptr ? *wait_ : noWait_);
    if (IsSameFile(target.path, FilePath()))
        return Failure(
            Format("%s is the open map: Save Changes saves into it.", target.path.c_str()));
    if (Outcome checked = CheckCopyTarget(target); !checked)
        return checked;
    const std::optional<Outcome> mixed = ChangedUnderCopy(target.path);
    Outcome written = WriteCopy(target, false);
    if (!written || !mixed)
        return written;
    return *mixed;
}

DiskChange CDocument::CheckOnDisk() const {
    if (!IsOpen())
        return DiskChange::None;
    const DiskChange change = FileChange();
    const FileIdentity& read = map_->BitmapsRead();
    if (change != DiskChange::None || !read.exists)
        return change;
    const FileIdentity bitmaps = IdentityOf(map_->Textures().BitmapsPathInUse());
    if (!bitmaps.exists)
        return DiskChange::Removed;
    if (!bitmaps.SameFile(read))
        return DiskChange::Replaced;
    return bitmaps == read ? DiskChange::None : DiskChange::Changed;
}

std::string CDocument::ChangedFile() const {
    return FileChange() != DiskChange::None || !map_->BitmapsRead().exists
               ? FilePath()
               : map_->Textures().BitmapsPathInUse();
}

Outcome CDocument::Apply(std::unique_ptr<CEdit> edit, uint64_t gesture) {
    if (!IsOpen())
        return Failure("No map is open.");
    if (Outcome checked = edit->Check(map_->Scenario()); !checked)
        return checked;
    if (Outcome checked = edit->CheckBsps(map_->Bsps()); !checked)
        return checked;
    if (edit->ChangesNothing())
        return Outcome::Ok();
    DocumentChange change;
    change.history = true;
    if (Outcome done = edit->Try(*this, change); !done)
        return done; // refused part way: what was done of it was taken back
    FollowPlacements(change);
    if (CEdit* growing = history_.GrowingStep(gesture); growing && growing->Absorb(*edit))
        history_.StepGrew();
    else
        history_.Record(std::move(edit), gesture);
    Notify(change);
    return Outcome::Ok();
}

Outcome CDocument::Undo() {
    CEdit* step = history_.TakeUndo();
    if (step == nullptr)
        return Outcome::Quiet();
    DocumentChange change;
    change.history = true;
    step->Undo(*this, change);
    FollowPlacements(change);
    Notify(change);
    return Outcome::Ok();
}

Outcome CDocument::Redo() {
    CEdit* step = history_.TakeRedo();
    if (step == nullptr)
        return Outcome::Quiet();
    DocumentChange change;
    change.history = true;
    step->Do(*this, change);
    FollowPlacements(change);
    Notify(change);
    return Outcome::Ok();
}

void CDocument::SetPlacement(PlacementRef object, const ObjectPlacement& placement) {
    map_->Scenario().SetPlacement(object.objectClass, object.index, placement);
}

void CDocument::InsertPlacement(PlacementRef at, const std::vector<uint8_t>& record) {
    map_->Scenario().InsertRecord(at.objectClass, at.index, record);
}

void CDocument::RemovePlacement(PlacementRef object) {
    map_->Scenario().RemoveRecord(object.objectClass, object.index);
}

void CDocument::SetRecord(PlacementRef object, const std::vector<uint8_t>& record) {
    map_->Scenario().SetRecord(object.objectClass, object.index, record);
}

void CDocument::AppendPaletteEntry(ObjectClass objectClass, TagId tag) {
    map_->Scenario().AppendPaletteEntry(objectClass, tag);
}

void CDocument::RemoveLastPaletteEntry(ObjectClass objectClass) {
    map_->Scenario().RemoveLastPaletteEntry(objectClass);
}

// The selection stays on the object it named while others come and go before it; a removed
// object is selected no more; what the command asks to select is selected.
void CDocument::FollowPlacements(DocumentChange& change) {
    const int before = selected_;
    const ObjectClass modeBefore = mode_;
    for (const PlacementRef& added : change.added) {
        if (added.objectClass == mode_ && selected_ >= added.index)
            ++selected_;
    }
    for (const PlacementRef& removed : change.removed) {
        if (removed.objectClass != mode_ || selected_ < removed.index)
            continue;
        selected_ = selected_ == removed.index ? -1 : selected_ - 1;
    }
    if (change.select) {
        mode_ = change.select->objectClass;
        selected_ = change.select->index;
    }
    if (selected_ != before || mode_ != modeBefore)
        change.selection = true;
}

void CDocument::SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) {
    if (map_->Bsps().ReplaceVertices(bsp, submesh, records))
        ++geometryRevision_;
}

void CDocument::SetEditMode(ObjectClass mode) {
    mode_ = mode;
    selected_ = -1;
    Notify(ChangeOf(DocumentChange::MapEvent::None, true, false));
}

void CDocument::Select(int index) {
    selected_ = index >= 0 && index < SelectableCount() ? index : -1;
    Notify(ChangeOf(DocumentChange::MapEvent::None, true, false));
}

int CDocument::SelectableCount() const {
    if (mode_ == ObjectClass::BspMeshInfo)
        return map_->Bsps().GetSubmeshCount(bsp_);
    return std::max(0, map_->Scenario().GetObjectCount(mode_));
}

std::optional<PlacementRef> CDocument::SelectedPlacement() const {
    if (!IsPlaced(mode_) || selected_ < 0)
        return std::nullopt;
    return PlacementRef{mode_, selected_};
}

void CDocument::ShowBsp(int index) {
    bsp_ = index;
    Notify(ChangeOf(DocumentChange::MapEvent::None, true, false));
}

void CDocument::AddObserver(IDocumentObserver& observer) {
    observers_.push_back(&observer);
}

void CDocument::RemoveObserver(IDocumentObserver& observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer),
                     observers_.end());
}

void CDocument::Notify(const DocumentChange& change) {
    // A copy: an observer may come or go while it is told.
    const std::vector<IDocumentObserver*> observers = observers_;
    for (IDocumentObserver* observer : observers)
        observer->DocumentChanged(change);
}

} // namespace vexlan
