#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompts.h"
#include "session/LoadedMap.h"
#include "session/RecordEdits.h"

class QFileDialog;
class QWidget;

namespace vexlan {

// The answers to "save the changes first?".
enum class SaveChoice { Save, Discard, Cancel };

// A map file named in a save dialog, and whether it is to be written compressed.
struct MapFileChoice {
    std::string path;
    bool compressed = false;
};

// The save dialogs' file types: a map as Vexlan edits it, or compressed.
inline constexpr const char* kMapSaveFilter =
    "Halo Cache Files  (*.map)|*.map|Compressed Halo Cache Files  (*.map)|*.map|";

// What Edit > Add... was asked for: a class and, of the choices offered for it, one.
struct NewPlacementChoice {
    ObjectClass objectClass = ObjectClass::None;
    PlacementKind kind;
};

// What an import would change, as its preview shows it: a line and the details, without and with
// removing the placements the file no longer holds ([0] and [1]).
struct ImportPreview {
    std::string title; // of the command: "Import from glTF"
    std::string file;
    std::string summary[2];
    std::vector<std::string> details[2];
    bool changes[2] = {false, false}; // whether importing changes anything
    bool offerDelete = false;         // placements are missing: the user chooses whether they go
};

// What the user chose in an import's preview.
struct ImportChoice {
    bool deleteMissing = false;
};

// The file dialogs and questions of the commands; tests answer them without a user.
class IShellPrompts : public IMessageBox, public IWaitCursor {
public:
    // Asked before unsaved changes would be let go. Shells that cannot ask keep the changes.
    virtual SaveChoice AskSaveChanges(const std::string&) { return SaveChoice::Cancel; }
    // The folder the file dialogs start in from now on.
    virtual void SetStartFolder(const std::string&) {}
    virtual std::optional<std::string> OpenFileName(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension,
                                                    const std::string& suggestedName) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
    // A map's name for Save As and Save a Copy; the file type chosen in the dialog (first
    // `compressed`, as the map is now) says whether it is written compressed.
    virtual std::optional<MapFileChoice> SaveMapFileName(const std::string& title,
                                                         const std::string& suggestedName,
                                                         bool compressed) = 0;
    // Asks what to add, starting at `suggested`'s choices; nothing when the user lets it be.
    virtual std::optional<NewPlacementChoice> ChooseNewPlacement(const CLoadedMap&, ObjectClass) {
        return std::nullopt;
    }
    // Shows what an import would change and asks whether to go on; nothing when the user does not.
    virtual std::optional<ImportChoice> PreviewImport(const ImportPreview& preview) = 0;
};

// The real dialogs, message boxes and wait cursor.
class CQtPrompts : public IShellPrompts {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowError(const std::string& text) override;
    SaveChoice AskSaveChanges(const std::string& question) override;
    void SetStartFolder(const std::string& folder) override { startFolder_ = folder; }
    void BeginWait() override;
    void EndWait() override;
    std::optional<std::string> OpenFileName(const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension) override;
    std::optional<std::string> SaveFileName(const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension,
                                            const std::string& suggestedName) override;
    bool AskYesNo(const std::string& question) override;
    std::optional<MapFileChoice> SaveMapFileName(const std::string& title,
                                                 const std::string& suggestedName,
                                                 bool compressed) override;
    // In the window's status bar (and the log, where the outcome's line went): a save that
    // worked needs no answer.
    void ShowConfirmation(const std::string& text) override;
    std::optional<NewPlacementChoice> ChooseNewPlacement(const CLoadedMap& map,
                                                         ObjectClass suggested) override;
    std::optional<ImportChoice> PreviewImport(const ImportPreview& preview) override;

private:
    QFileDialog* SaveDialog(const std::string& title, const std::string& filter,
                            const std::string& suggestedName);
    QWidget* parent_ = nullptr;
    std::string startFolder_;
};

// Turns a filter of the form "Name  (*.map)|*.map|All Files  (*.*)|*.*|" into Qt's form.
std::string QtFilter(const std::string& filter);

} // namespace vexlan
