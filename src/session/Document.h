#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "session/DocumentChange.h"
#include "session/EditHistory.h"
#include "session/LoadedMap.h"
#include "session/MapLoader.h"

namespace vexlan {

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

    // Opens a decompressed map. Only a map that loaded replaces the open one (and its unsaved
    // edits); `request.path` is the file.
    OpenReport Open(const LoadRequest& request);
    // Opens the open map's file again as it is on disk now (with the request's settings),
    // keeping the BSP shown.
    OpenReport Reload(LoadRequest request);
    // Lets go of the map: nothing is open, nothing is selected, no history.
    void Close();
    // Writes the placements, and the vertices of BSPs that commands reshaped, into the map's file;
    // "Changes saved." only when every byte reached it. The first save of a map copies it to
    // NAME.map.bak first, when backups are on.
    Outcome Save();
    void SetBackupBeforeFirstSave(bool backup) { backupFirst_ = backup; }
    // Where the map's components tell what they meet after the open (reading a bitmap for a
    // preview, say): the shell's log.
    void SetLog(ILogSink* log);

    const CLoadedMap& Map() const { return *map_; }
    bool IsOpen() const { return map_->IsOpen(); }
    // Changes whenever another map (or none) becomes the document's: what was built from the
    // old one (GL display lists) is built again.
    uint64_t Revision() const { return revision_; }
    // Changes with Revision and whenever vertices of a BSP move: what was built from the BSPs'
    // vertices (their GL display lists) is built again.
    uint64_t GeometryRevision() const { return geometryRevision_; }
    // What another program did to the open map, or to the bitmaps.map its textures came from,
    // since they were read (our own saves do not count), and which file it was.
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
    const CBspManager& Bsps() const override { return map_->Bsps(); }
    void SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) override;
    OpenReport Load(const LoadRequest& request, DocumentChange::MapEvent event);
    void Replace(std::unique_ptr<CLoadedMap> map);
    Outcome MakeBackup(std::string& told);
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
    bool backupFirst_ = false;
    bool backupMade_ = false;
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
