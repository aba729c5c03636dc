#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "format/Checksum.h"
#include "session/DocumentChange.h"
#include "session/DocumentCommands.h"
#include "session/DocumentFile.h"
#include "session/EditHistory.h"
#include "session/LoadedMap.h"
#include "session/MapLoader.h"

namespace vexlan {

// The open map as the user works on it: one loaded map, the commands done on it (for undo and
// redo, and whether it has unsaved changes), what is selected and which BSP is shown, and the
// file it is (a CDocumentFile, which it asks to write). Nothing changes it but its commands
// (Apply, Undo, Redo), the selection and its loading, saving and closing; every change is told
// to its observers. Readers get it const; what else may change it is IDocumentCommands.
class CDocument : public IDocumentCommands, private IEditTarget, private IEditsToWrite {
public:
    // `files` says where working copies go, how saves back up and where conversions tell their
    // progress; it outlives the document.
    CDocument(ITextureUploader& uploader, const FileSetup& files);
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // Opens `path`, a map kept as `kind` (a compressed one is expanded into a working copy, and
    // edited there); only a map that loaded replaces the open one (and its unsaved edits).
    // `request` holds the settings of the load; its path is the document's to fill.
    OpenReport Open(const std::string& path, FileKind kind, LoadRequest request);
    // Opens the document's file again as it is on disk now (with the request's settings; a
    // compressed file is expanded anew), keeping the BSP shown.
    OpenReport Reload(LoadRequest request);
    // Lets go of the map: nothing is open, nothing is selected, no history.
    void Close();
    // Asks the file to take the edits (placements, and the vertices of BSPs that commands
    // reshaped): see CDocumentFile::Save. Saved, nothing is unsaved.
    Outcome Save();
    // Writes the map as it is now, edits included, to `target`; then the document is that file,
    // with its history (nothing unsaved). Also the way out when the map changed on disk: the
    // edits are kept in the new file. `request` says how the new file is loaded.
    OpenReport SaveAs(const SaveTarget& target, LoadRequest request);
    // Writes the map as it is now, edits included, to `target`; the document stays as it was.
    Outcome SaveCopy(const SaveTarget& target) const;
    // What every save writes as the header checksum (the true one unless told otherwise).
    void SetChecksumRule(const ChecksumRule& rule) { checksum_ = rule; }
    const ChecksumRule& GetChecksumRule() const { return checksum_; }

    const CLoadedMap& Map() const { return *map_; }
    bool IsOpen() const { return map_->IsOpen(); }
    // The file the document is: its path, kind and state on disk.
    const CDocumentFile& File() const { return *file_; }
    // What another program did to the document's file, or to the bitmaps.map its textures came
    // from, since they were read (our own saves do not count), and which file it was.
    DiskChange CheckOnDisk() const;
    std::string ChangedFile() const;

    // Refuses (saying why, with nothing changed or recorded) or does the command and records it
    // as a step, or as part of the last step when it belongs to the same `gesture` (0: none).
    Outcome Apply(EditResult<CEdit> made, uint64_t gesture = 0) override;
    using IDocumentCommands::Apply;
    uint64_t NewGesture() override { return ++gestures_; }
    Outcome Undo() override;
    Outcome Redo() override;
    // What Undo and Redo offer.
    const CEditHistory& History() const { return history_; }
    // Whether the placements differ from what the file holds.
    bool IsModified() const { return IsOpen() && history_.IsModified(); }

    // The edit mode (an object class, "None" or "BSP Mesh Info") and which of its objects (or of
    // the shown BSP's submeshes) is selected; -1 for none.
    void SetEditMode(ObjectClass mode) override;
    void Select(int index) override;
    ObjectClass EditMode() const { return mode_; }
    int SelectedIndex() const { return selected_; }
    int SelectableCount() const;
    // The selected placement, when an object of a scenario class is selected.
    std::optional<PlacementRef> SelectedPlacement() const;
    // Which BSP the view shows; BSP Mesh Info picks its submeshes.
    void ShowBsp(int index) override;
    int ShownBsp() const { return bsp_; }

    // Following the document changes nothing of it, so a reader of the const document may.
    void AddObserver(IDocumentObserver& observer) const { observers_.Add(observer); }
    void RemoveObserver(IDocumentObserver& observer) const { observers_.Remove(observer); }

private:
    const CScenario& Scenario() const override { return map_->Scenario(); }
    void SetPlacement(PlacementRef object, const ObjectPlacement& placement) override;
    // What a load keeps of the document before it.
    enum class Keep { Nothing, Bsp, Everything };
    // Loads the file's map and makes the file the document's; false (and the document before
    // kept) when it does not load. Nobody is told yet.
    bool Load(std::unique_ptr<CDocumentFile> file, LoadRequest request, Keep keep,
              OpenReport& told);
    // Opens a file (expanded when compressed) and loads it.
    OpenReport OpenFile(const std::string& path, FileKind kind, LoadRequest request, Keep keep);
    void Replace(std::unique_ptr<CLoadedMap> map, bool keepHistory);
    Outcome CheckRoom() const override;
    Outcome WriteInPlace(CMapFile& file) override;
    Outcome WriteInto(CMapFile& copy) const override;
    bool Unsaved() const override { return IsModified(); }
    void InsertPlacement(PlacementRef at, const std::vector<uint8_t>& record) override;
    void RemovePlacement(PlacementRef object) override;
    void SetRecord(PlacementRef object, const std::vector<uint8_t>& record) override;
    void AppendPaletteEntry(ObjectClass objectClass, TagId tag) override;
    void RemoveLastPaletteEntry(ObjectClass objectClass) override;
    void FollowPlacements(DocumentChange& change);
    const CBspManager& Bsps() const override { return map_->Bsps(); }
    void SetBspVertices(int bsp, int submesh, const std::vector<uint8_t>& records) override;
    // Tells every observer, the ones that leave meanwhile excepted.
    void Notify(const DocumentChange& change) { observers_.Notify(change); }

    ITextureUploader& uploader_;
    const FileSetup& files_;
    std::unique_ptr<CLoadedMap> map_;
    std::unique_ptr<CDocumentFile> file_;
    CEditHistory history_;
    mutable CDocumentObservers observers_;
    ObjectClass mode_ = ObjectClass::None;
    int selected_ = -1;
    int bsp_ = 0;
    uint64_t gestures_ = 0;
    ChecksumRule checksum_;
};

// Keeps an observer told for as long as the subscription lives; the document must outlive it.
class CDocumentSubscription {
public:
    CDocumentSubscription(const CDocument& document, IDocumentObserver& observer)
        : document_(document), observer_(observer) {
        document_.AddObserver(observer_);
    }
    ~CDocumentSubscription() { document_.RemoveObserver(observer_); }
    CDocumentSubscription(const CDocumentSubscription&) = delete;
    CDocumentSubscription& operator=(const CDocumentSubscription&) = delete;

private:
    const CDocument& document_;
    IDocumentObserver& observer_;
};

} // namespace vexlan
