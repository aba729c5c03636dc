#include "session/Document.h"

#include <algorithm>

#include "common/Format.h"

namespace vexlan {

namespace {

Outcome Failure(const std::string& text) {
    return Outcome::Failed({text + "\n", Tone::Failure, text});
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
    return Load(request, DocumentChange::MapEvent::Opened);
}

OpenReport CDocument::Reload(LoadRequest request) {
    if (!IsOpen()) {
        OpenReport nothing;
        nothing.ending = Outcome::Quiet();
        return nothing;
    }
    request.path = loaded_.path;
    request.compressedSource = loaded_.compressedSource;
    return Load(request, DocumentChange::MapEvent::Reloaded);
}

OpenReport CDocument::Load(const LoadRequest& request, DocumentChange::MapEvent event) {
    OpenReport told;
    std::unique_ptr<CLoadedMap> map = LoadMap(request, uploader_, told);
    if (map == nullptr)
        return told; // the open map, and its unsaved edits, stay as they were
    const int bsp = bsp_;
    Replace(std::move(map));
    loaded_ = request;
    if (event == DocumentChange::MapEvent::Reloaded && bsp < map_->Bsps().GetBspCount())
        bsp_ = bsp;
    Notify({event, {}, true, true, {}});
    return told;
}

// The old map's textures go before the map itself; its views of the file end with it.
void CDocument::Replace(std::unique_ptr<CLoadedMap> map) {
    map_->Textures().Unload();
    map_ = std::move(map);
    map_->SetLog(log_);
    ++revision_;
    ++geometryRevision_;
    history_.Clear();
    backupMade_ = false;
    mode_ = ObjectClass::None;
    selected_ = -1;
    bsp_ = 0;
}

void CDocument::Close() {
    Replace(std::make_unique<CLoadedMap>(uploader_));
    loaded_ = {};
    Notify({DocumentChange::MapEvent::Closed, {}, true, true, {}});
}

Outcome CDocument::Save() {
    if (!IsOpen())
        return Failure("No map is open.");
    CMapFile& file = map_->File();
    const std::string& path = file.Path();
    if (file.CheckOnDisk() != DiskChange::None) {
        // The placements would land in a file that is no longer the one read: another program's
        // map, or one that nobody will open again.
        return Failure(Format("Could not save changes: %s has changed on disk since it was "
                              "opened. Nothing was written; reload the map to go on editing it.",
                              path.c_str()));
    }
    std::string told;
    if (backupFirst_ && !backupMade_) {
        if (Outcome backup = MakeBackup(told); !backup)
            return backup;
    }
    const bool written = map_->Scenario().WriteTo(file.Reader()) &&
                         map_->Bsps().WriteEditedVertices(file.Reader()) && file.Flush();
    file.NoteSaved();
    if (!written)
        return Failure(Format("Could not save changes: writing to %s failed.", path.c_str()));
    history_.MarkSaved();
    Notify({DocumentChange::MapEvent::None, {}, false, true, {}});
    return Outcome::Done({told, Tone::Heading, "Changes saved."});
}

Outcome CDocument::MakeBackup(std::string& told) {
    const std::string& path = map_->File().Path();
    const std::string backup = path + ".bak";
    if (!map_->File().CopyTo(backup))
        return Failure(Format("Could not save changes: the backup %s could not be written, so "
                              "nothing was saved. Free some space there, or turn off backups in "
                              "Tools > Options..., and save again.",
                              backup.c_str()));
    backupMade_ = true;
    told = Format("Backed up %s to %s\n", path.c_str(), backup.c_str());
    return Outcome::Ok();
}

DiskChange CDocument::CheckOnDisk() const {
    if (!IsOpen())
        return DiskChange::None;
    const DiskChange change = map_->File().CheckOnDisk();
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
    return map_->File().CheckOnDisk() != DiskChange::None || !map_->BitmapsRead().exists
               ? map_->File().Path()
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
    Notify(change);
    return Outcome::Ok();
}

void CDocument::SetPlacement(PlacementRef object, const ObjectPlacement& placement) {
    map_->Scenario().SetPlacement(object.objectClass, object.index, placement);
}

void CDocument::SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) {
    if (map_->Bsps().ReplaceVertices(bsp, submesh, records))
        ++geometryRevision_;
}

void CDocument::SetEditMode(ObjectClass mode) {
    mode_ = mode;
    selected_ = -1;
    Notify({DocumentChange::MapEvent::None, {}, true, false, {}});
}

void CDocument::Select(int index) {
    selected_ = index >= 0 && index < SelectableCount() ? index : -1;
    Notify({DocumentChange::MapEvent::None, {}, true, false, {}});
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
    Notify({DocumentChange::MapEvent::None, {}, true, false, {}});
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
