#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/UserPrompts.h"
#include "session/Backups.h"
#include "session/DocumentChange.h"
#include "session/EditHistory.h"
#include "session/LoadedMap.h"
#include "session/MapLoader.h"

namespace vexlan {

// Where Save As and Save a Copy write the map.
struct SaveTarget {
    std::string path; // the file the user named
    bool compressed = false;
    // For a compressed target: where the map is written decompressed first (the new document's
    // working copy after Save As; a scratch copy for Save a Copy, needed only with unsaved edits).
    std::string working;
};

// The open map as the user works on it: one loaded map, the commands done on it (for undo and
// redo, and whether it has unsaved changes), and what is selected. Nothing changes it but its
// commands (Apply, Undo, Redo) and its loading, saving and closing; every change is told to its
// observers. Readers get the map const.
class CDocument : private IEditTarget {
public:
    explicit CDocument(ITextureUploader& uploader);
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Opens a map; only a map that loaded replaces the open one (and its unsaved edits).
    // `request.path` is the decompressed file; with `request.compressedDocument` it is the working
    // copy of the compressed map `request.compressedSource`, which is the document's file then.
    OpenReport Open(const LoadRequest& request);
    // Opens the open map's file again as it is on disk now (with the request's settings),
    // keeping the BSP shown. A request that names a file (a compressed map expanded anew) opens
    // that one in its place.
    OpenReport Reload(LoadRequest request);
    // Lets go of the map: nothing is open, nothing is selected, no history.
    void Close();
    // Writes the edits (placements, and the vertices of BSPs that commands reshaped) into the
    // document's file: into the map itself, or, for a compressed map, into its working copy and
    // then compressed back over the compressed file. "Changes saved." only when every byte reached
    // it. The first save of a session backs the file up first, as the backup rule says; a backup
    // that fails cancels the save.
    Outcome Save();
    // Writes the map as it is now, edits included, to `target`; then the document is that file,
    // with its history (nothing unsaved). Also the way out when the map changed on disk: the
    // edits are kept in the new file. `request` says how the new file is opened.
    OpenReport SaveAs(const SaveTarget& target, LoadRequest request);
    // Writes the map as it is now, edits included, to `target`; the document stays as it was.
    Outcome SaveCopy(const SaveTarget& target);
    void SetBackupRule(BackupRule rule) { backupRule_ = rule; }
    // Where the components' lines go after the open (reading a bitmap for a preview, say), and
    // where the conversions of a save tell their progress: the shell's log.
    void SetLog(ILogSink* log);
    // Shown while a save compresses.
    void SetWaitCursor(IWaitCursor* wait) { wait_ = wait; }

    const CLoadedMap& Map() const { return *map_; }
    bool IsOpen() const { return map_->IsOpen(); }
    // Whether the document's file is a compressed map, edited in a decompressed working copy.
    bool IsCompressed() const { return IsOpen() && loaded_.compressedDocument; }
    // The file the user opened or saved as: the compressed map, or the map itself; empty when
    // nothing is open.
    const std::string& FilePath() const {
        return IsCompressed() ? loaded_.compressedSource : loaded_.path;
    }
    // Changes whenever another map (or none) becomes the document's: what was built from the
    // old one (GL display lists) is built again.
    uint64_t Revision() const { return revision_; }
    // What another program did to the open map (the compressed map, for a compressed document),
    // or to the bitmaps.map its textures came from, since they were read (our own saves do not
    // count), and which file it was.
    // Changes with Revision and whenever vertices of a BSP move: what was built from the BSPs'
    // vertices (their GL display lists) is built again.
    uint64_t GeometryRevision() const { return geometryRevision_; }
    DiskChange CheckOnDisk() const;
    std::string ChangedFile() const;

    // Refuses (saying why, with nothing changed or recorded) or does the command and records it
    // as a step, or as part of the last step when it belongs to the same `gesture` (0: none).
    Outcome Apply(std::unique_ptr<CEdit> edit, uint64_t gesture = 0);
    // A name for the commands of one key hold or drag.
    uint64_t NewGesture() { return ++gestures_; }
    Outcome Undo();
    Outcome Redo();
    bool CanUndo() const { return history_.CanUndo(); }
    bool CanRedo() const { return history_.CanRedo(); }
    std::string UndoLabel() const { return history_.UndoLabel(); }
    std::string RedoLabel() const { return history_.RedoLabel(); }
    // Whether the placements differ from what the file holds.
    bool IsModified() const { return IsOpen() && history_.IsModified(); }

    // The edit mode (an object class, "None" or "BSP Mesh Info") and which of its objects (or of
    // the shown BSP's submeshes) is selected; -1 for none.
    void SetEditMode(ObjectClass mode);
    void Select(int index);
    ObjectClass EditMode() const { return mode_; }
    int SelectedIndex() const { return selected_; }
    int SelectableCount() const;
    // The selected placement, when an object of a scenario class is selected.
    std::optional<PlacementRef> SelectedPlacement() const;
    // Which BSP the view shows; BSP Mesh Info picks its submeshes.
    void ShowBsp(int index);
    int ShownBsp() const { return bsp_; }

    void AddObserver(IDocumentObserver& observer);
    void RemoveObserver(IDocumentObserver& observer);

private:
    const CScenario& Scenario() const override { return map_->Scenario(); }
    void SetPlacement(PlacementRef object, const ObjectPlacement& placement) override;
    // What a load keeps of the document before it.
    enum class Keep { Nothing, Bsp, Everything };
    // Loads the request's file and makes it the document's; false (and the map before kept) when
    // it does not load. Nobody is told yet.
    bool Load(const LoadRequest& request, Keep keep, OpenReport& told);
    void Replace(std::unique_ptr<CLoadedMap> map, bool keepHistory);
    // What became of the document's files on disk: the working copy, then the compressed map.
    DiskChange FileChange() const;
    // Backs the document's file up before the first save of the session.
    Outcome BackUp(std::string& told);
    // Refuses targets that would destroy the map open now, and copies of a map cut short under
    // it.
    Outcome CheckCopyTarget(const SaveTarget& target) const;
    // The warning a copy of a map written into by another program needs, if it does.
    std::optional<Outcome> ChangedUnderCopy(const std::string& target) const;
    // Writes the map with its edits to `target`; for a compressed target, through its working
    // copy when there are edits or `keepWorking` wants it.
    Outcome WriteCopy(const SaveTarget& target, bool keepWorking) const;
    // Writes the edits into `file`, a copy of the document's own file (whose blocks stay where
    // the document's file has them).
    bool WriteEdits(CMapFile& file) const;
    ILogSink& Log() const;
    void InsertPlacement(PlacementRef at, const std::vector<uint8_t>& record) override;
    void RemovePlacement(PlacementRef object) override;
    void SetRecord(PlacementRef object, const std::vector<uint8_t>& record) override;
    void AppendPaletteEntry(ObjectClass objectClass, TagId tag) override;
    void RemoveLastPaletteEntry(ObjectClass objectClass) override;
    void FollowPlacements(DocumentChange& change);
    const CBspManager& Bsps() const override { return map_->Bsps(); }
    void SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) override;
    void Notify(const DocumentChange& change);

    ITextureUploader& uploader_;
    std::unique_ptr<CLoadedMap> map_;
    LoadRequest loaded_; // how the open map was opened
    ILogSink* log_ = nullptr;
    CEditHistory history_;
    std::vector<IDocumentObserver*> observers_;
    ObjectClass mode_ = ObjectClass::None;
    int selected_ = -1;
    int bsp_ = 0;
    uint64_t revision_ = 0;
    uint64_t geometryRevision_ = 0;
    uint64_t gestures_ = 0;
    BackupRule backupRule_ = BackupRule::None;
    bool backupMade_ = false;
    FileIdentity compressedRead_; // the compressed map as it was opened or last saved here
    IWaitCursor* wait_ = nullptr;
    mutable CNoWaitCursor noWait_;
    mutable CRecordingLog noLog_;
};

// Keeps an observer told for as long as the subscription lives; the document must outlive it.
class CDocumentSubscription {
public:
    CDocumentSubscription(CDocument& document, IDocumentObserver& observer)
        : document_(document), observer_(observer) {
        document_.AddObserver(observer_);
    }
    ~CDocumentSubscription() { document_.RemoveObserver(observer_); }
    CDocumentSubscription(const CDocumentSubscription&) = delete;
    CDocumentSubscription& operator=(const CDocumentSubscription&) = delete;

private:
    CDocument& document_;
    IDocumentObserver& observer_;
};

} // namespace vexlan
