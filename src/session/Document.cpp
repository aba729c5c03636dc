/*
 * Implements the document: opening, reloading, closing, saving, and the path that undoable
 * commands take. Open and Reload go through OpenFile, which opens the file (expanding it if
 * compressed) and then calls Load. Load builds a new loaded map and swaps it in through Replace
 * only if loading succeeded, then restores the shown BSP, edit mode and selection as Keep says.
 * Apply checks an edit, tries it on the document acting as IEditTarget, adjusts the selection in
 * FollowPlacements, records the edit in the history, and notifies observers. Undo and Redo replay
 * recorded steps in the same way.
 */
#include "session/Document.h"

#include <algorithm>

#include "common/Format.h"

namespace vexlan {

namespace {

Outcome NoMapOpen() {
    return Outcome::Refused(OutcomeKind::NoMapOpen, "No map is open.");
}

// Builds the change for events that are not edits. For example, an open sets both flags, while
// SetEditMode sets only the selection flag.
DocumentChange ChangeOf(DocumentChange::MapEvent map, bool selection, bool history) {
    DocumentChange change;
    change.map = map;
    change.selection = selection;
    change.history = history;
    return change;
}

// A save's checksum follows what it wrote; a map whose hashed parts cannot all be read (a protected
// one) keeps the value it had, and the log says why.
Outcome Seal(CMapFile& file, const ChecksumRule& rule, ILogSink& log) {
    Outcome sealed = SealChecksum(file, rule);
    // Only a Damaged outcome is logged and turned into Ok; a success and every other failure are
    // returned unchanged.
    if (sealed || sealed.Kind() != OutcomeKind::Damaged)
        return sealed;
    log.Print(Format("The map's checksum was left as it was: %s.\n", sealed.Told().detail.c_str()),
              Tone::Failure);
    return Outcome::Ok();
}

} // namespace

CDocument::CDocument(ITextureUploader& uploader, const FileSetup& files)
    : uploader_(uploader), files_(files), map_(std::make_unique<CLoadedMap>(uploader)),
      file_(std::make_unique<CDocumentFile>(files)) {
    map_->SetLog(&files_.log);
}

CDocument::~CDocument() = default;

OpenReport CDocument::Open(const std::string& path, FileKind kind, LoadRequest request) {
    OpenReport told = OpenFile(path, kind, std::move(request), Keep::Nothing);
    // Observers hear only of an open that succeeded; a failed open changes nothing and notifies no
    // one.
    if (told.Succeeded())
        Notify(ChangeOf(DocumentChange::MapEvent::Opened, true, true));
    return told;
}

OpenReport CDocument::Reload(LoadRequest request) {
    if (!IsOpen()) {
        OpenReport nothing;
        // Reloading with nothing open ends quietly with NoMapOpen instead of showing a message.
        nothing.ending = Outcome::Quiet(OutcomeKind::NoMapOpen);
        return nothing;
    }
    // A compressed file is expanded anew, into another working copy: the one open now is in use
    // until the reload succeeds.
    OpenReport told = OpenFile(file_->Path(), file_->Kind(), std::move(request), Keep::Bsp);
    if (told.Succeeded())
        Notify(ChangeOf(DocumentChange::MapEvent::Reloaded, true, true));
    return told;
}

OpenReport CDocument::OpenFile(const std::string& path, FileKind kind, LoadRequest request,
                               Keep keep) {
    OpenReport told;
    auto file = CDocumentFile::Open(path, kind, FileAccess::ReadWrite, files_, map_->File());
    if (!file) {
        told.ending = file.HowItEnded();
        return told;
    }
    // What the expansion said comes before the open's lines, as it happened; a reload only logs
    // it, since the user asked for the map again, not for an expansion.
    const Notice& expanded = file.HowItEnded().Told();
    // Only an open (Keep::Nothing) passes on the expansion's whole outcome; a reload passes on
    // only its log line and tone.
    told.before.push_back(keep == Keep::Nothing
                              ? file.HowItEnded()
                              : Outcome::Done(Notice().Logging(expanded.log, expanded.tone)));
    Load(std::move(file.Value()), std::move(request), keep, told);
    return told;
}

bool CDocument::Load(std::unique_ptr<CDocumentFile> file, LoadRequest request, Keep keep,
                     OpenReport& told) {
    // The map is loaded from MapPath, while for a compressed file compressedSource keeps the path
    // of the file it came from.
    request.path = file->MapPath();
    if (file->IsCompressed())
        request.compressedSource = file->Path();
    // A compressed map's working copy is ours to write, whatever the file it came from allows.
    else if (file->IsReadOnly())
        request.access = FileAccess::ReadOnly;
    // LoadMap adds its messages to `told`, including the ending that SaveAs inspects afterwards.
    std::unique_ptr<CLoadedMap> map = LoadMap(request, uploader_, told);
    if (map == nullptr)
        return false; // the open map, its file and its unsaved edits stay as they were
    // These values are copied before Replace, because Replace resets the edit mode, the selection
    // and the BSP.
    const int bsp = bsp_;
    const ObjectClass mode = mode_;
    const int selected = selected_;
    Replace(std::move(map), keep == Keep::Everything);
    file_ = std::move(file); // the working copy of the file before goes with it
    // The kept BSP is used only if the new map has it. For example, BSP 4 survives a map with 5
    // BSPs, but with 3 BSPs the view falls back to BSP 0.
    if (keep != Keep::Nothing && bsp < map_->Bsps().GetBspCount())
        bsp_ = bsp;
    if (keep == Keep::Everything) {
        mode_ = mode;
        // mode_ is restored first because SelectableCount counts in the current mode. For example,
        // index 7 with only 5 objects becomes -1.
        selected_ = selected < SelectableCount() ? selected : -1;
    }
    return true;
}

// The old map's textures go before the map itself; its views of the file end with it.
void CDocument::Replace(std::unique_ptr<CLoadedMap> map, bool keepHistory) {
    // The textures are unloaded through the old map before the assignment below destroys it.
    map_->Textures().Unload();
    map_ = std::move(map);
    map_->SetLog(&files_.log);
    // Only a load that keeps everything (save as) keeps the undo history; open, reload and close
    // all clear it.
    if (!keepHistory)
        history_.Clear();
    mode_ = ObjectClass::None;
    selected_ = -1;
    bsp_ = 0;
}

void CDocument::Close() {
    Replace(std::make_unique<CLoadedMap>(uploader_), false);
    file_ = std::make_unique<CDocumentFile>(files_);
    Notify(ChangeOf(DocumentChange::MapEvent::Closed, true, true));
}

Outcome CDocument::CheckRoom() const {
    return map_->Scenario().CheckRoom();
}

Outcome CDocument::WriteInPlace(CMapFile& file) {
    if (Outcome saved = map_->Scenario().SaveTo(file); !saved)
        return saved;
    // The order matters: scenario records, then edited vertices, then the checksum over what was
    // written, then the flush. Any failure stops before the later steps.
    if (!map_->Bsps().WriteEditedVertices(file.Reader()))
        return Outcome::Failed(Notice(OutcomeKind::IoFailure).About(file.Path()));
    if (Outcome sealed = Seal(file, checksum_, files_.log); !sealed)
        return sealed;
    if (!file.Flush())
        return Outcome::Failed(Notice(OutcomeKind::IoFailure).About(file.Path()));
    return Outcome::Ok();
}

// Follows the same steps as WriteInPlace, but copies the scenario into another file, so the
// document's own file is left as it is.
Outcome CDocument::WriteInto(CMapFile& copy) const {
    if (Outcome copied = map_->Scenario().CopyTo(copy); !copied)
        return copied;
    if (!map_->Bsps().WriteEditedVertices(copy.Reader()))
        return Outcome::Failed(Notice(OutcomeKind::IoFailure).About(copy.Path()));
    if (Outcome sealed = Seal(copy, checksum_, files_.log); !sealed)
        return sealed;
    if (!copy.Flush())
        return Outcome::Failed(Notice(OutcomeKind::IoFailure).About(copy.Path()));
    return Outcome::Ok();
}

Outcome CDocument::Save() {
    if (!IsOpen())
        return NoMapOpen();
    // The file is passed the document itself, which implements IEditsToWrite.
    Outcome saved = file_->Save(map_->File(), *this);
    if (!saved)
        return saved;
    // The history is marked saved only after success, so a failed save leaves IsModified true.
    // Observers are told only that the history changed.
    history_.MarkSaved();
    Notify(ChangeOf(DocumentChange::MapEvent::None, false, true));
    return saved;
}

OpenReport CDocument::SaveAs(const SaveTarget& target, LoadRequest request) {
    OpenReport told;
    if (!IsOpen()) {
        told.ending = NoMapOpen();
        return told;
    }
    Result<SavedAs> written = file_->SaveAs(map_->File(), target, *this);
    if (!written) {
        told.ending = written.HowItEnded();
        return told;
    }
    SavedAs& saved = written.Value();
    if (saved.warning)
        told.along.push_back(*saved.warning);
    // The new file is loaded with Keep::Everything, so the history, edit mode, selection and shown
    // BSP carry over to it.
    if (!Load(std::move(saved.file), std::move(request), Keep::Everything, told)) {
        // The load's own ending is moved into `along`, and the ending becomes a refusal naming the
        // file that was written.
        told.along.push_back(std::move(told.ending));
        told.ending = Outcome::Refused(
            OutcomeKind::IoFailure,
            Format("%s was written, but could not be opened again; the map open before stays "
                   "open, with its changes unsaved.",
                   target.path.c_str()),
            target.path);
        return told;
    }
    history_.MarkSaved();
    Notify(ChangeOf(DocumentChange::MapEvent::Reloaded, true, true));
    // The ending is about to become the save's own outcome, so a load ending that needs the user's
    // attention is kept in `along` instead.
    if (told.ending.Told().UserMustAct()) // damaged blocks skipped on the way
        told.along.push_back(std::move(told.ending));
    told.ending = std::move(saved.done);
    return told;
}

Outcome CDocument::SaveCopy(const SaveTarget& target) const {
    return file_->SaveCopy(map_->File(), target, *this);
}

DiskChange CDocument::CheckOnDisk() const {
    if (!IsOpen())
        return DiskChange::None;
    const DiskChange change = file_->CheckOnDisk(map_->File());
    const FileIdentity& read = map_->BitmapsRead();
    // A change to the map file is reported first; the bitmaps are checked only when the map file
    // is unchanged and bitmaps were read.
    if (change != DiskChange::None || !read.exists)
        return change;
    return ChangeOnDisk(map_->Textures().BitmapsPathInUse(), read);
}

std::string CDocument::ChangedFile() const {
    // Uses the same order as CheckOnDisk, so the file named is the one that check would report.
    return file_->CheckOnDisk(map_->File()) != DiskChange::None || !map_->BitmapsRead().exists
               ? file_->Path()
               : map_->Textures().BitmapsPathInUse();
}

Outcome CDocument::Apply(EditResult<CEdit> made, uint64_t gesture) {
    if (!IsOpen())
        return NoMapOpen();
    if (!made)
        return made.HowItEnded();
    std::unique_ptr<CEdit> edit = std::move(made.Value());
    // Checks come before any change: the scenario, then the BSPs, then a no-op test. A no-op edit
    // returns Ok with nothing recorded and no one notified.
    if (Outcome checked = edit->Check(map_->Scenario()); !checked)
        return checked;
    if (Outcome checked = edit->CheckBsps(map_->Bsps()); !checked)
        return checked;
    if (edit->ChangesNothing())
        return Outcome::Ok();
    DocumentChange change;
    change.history = true;
    // Try reports a refusal after taking back whatever part of the edit it had done.
    if (Outcome done = edit->Try(*this, change); !done)
        return done; // refused part way: what was done of it was taken back
    // The selection follows the edit before the edit is recorded and observers are notified.
    FollowPlacements(change);
    // The edit joins the growing step of the same gesture only if that step absorbs it; otherwise
    // it becomes a new step.
    if (CEdit* growing = history_.GrowingStep(gesture); growing && growing->Absorb(*edit))
        history_.StepGrew();
    else
        history_.Record(std::move(edit), gesture);
    Notify(change);
    return Outcome::Ok();
}

Outcome CDocument::Undo() {
    CEdit* step = history_.TakeUndo();
    // With nothing to undo, the result is a quiet refusal.
    if (step == nullptr)
        return Outcome::Quiet(OutcomeKind::RefusedValue);
    DocumentChange change;
    change.history = true;
    // Recorded steps are undone and redone without running Check or CheckBsps again.
    step->Undo(*this, change);
    FollowPlacements(change);
    Notify(change);
    return Outcome::Ok();
}

Outcome CDocument::Redo() {
    CEdit* step = history_.TakeRedo();
    if (step == nullptr)
        return Outcome::Quiet(OutcomeKind::RefusedValue);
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

// The selection stays on the object it named while others go before it; a removed object is
// selected no more; what the command asks to select is selected. Every command that puts an
// object in selects one, so nothing that comes before the selection leaves it where it was.
void CDocument::FollowPlacements(DocumentChange& change) {
    // Removals are applied in order, each against the current selection. For example, with index 5
    // selected in the same class, removing 2 gives 4, removing 5 gives -1, and removing 7 leaves
    // 5.
    const int before = selected_;
    const ObjectClass modeBefore = mode_;
    for (const PlacementRef& removed : change.removed) {
        if (removed.objectClass != mode_ || selected_ < removed.index)
            continue;
        selected_ = selected_ == removed.index ? -1 : selected_ - 1;
    }
    if (change.select) {
        mode_ = change.select->objectClass;
        selected_ = change.select->index;
    }
    // The selection flag is set only when the mode or the index actually changed.
    if (selected_ != before || mode_ != modeBefore)
        change.selection = true;
}

void CDocument::SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) {
    map_->Bsps().ReplaceVertices(bsp, submesh, records);
}

void CDocument::SetEditMode(ObjectClass mode) {
    mode_ = mode;
    // Setting the mode always clears the selection, even when the mode stays the same.
    selected_ = -1;
    Notify(ChangeOf(DocumentChange::MapEvent::None, true, false));
}

void CDocument::Select(int index) {
    // An index out of range clears the selection. For example, Select(9) with 3 objects gives -1.
    selected_ = index >= 0 && index < SelectableCount() ? index : -1;
    Notify(ChangeOf(DocumentChange::MapEvent::None, true, false));
}

int CDocument::SelectableCount() const {
    // In BSP Mesh Info the selectable items are the shown BSP's submeshes; in other modes a
    // negative object count is treated as 0.
    if (mode_ == ObjectClass::BspMeshInfo)
        return map_->Bsps().GetSubmeshCount(bsp_);
    return std::max(0, map_->Scenario().GetObjectCount(mode_));
}

std::optional<PlacementRef> CDocument::SelectedPlacement() const {
    // Only modes accepted by IsPlaced give a placement.
    if (!IsPlaced(mode_) || selected_ < 0)
        return std::nullopt;
    return PlacementRef{mode_, selected_};
}

void CDocument::ShowBsp(int index) {
    // The index is not checked against the BSP count here, and the selection is left as it was.
    bsp_ = index;
    Notify(ChangeOf(DocumentChange::MapEvent::None, true, false));
}

} // namespace vexlan
