#pragma once

#include <optional>
#include <string>

#include "common/UserPrompts.h"
#include "session/LoadedMap.h"
#include "session/RecordEdits.h"

class QWidget;

namespace vexlan {

// The answers to "save the changes first?".
enum class SaveChoice { Save, Discard, Cancel };

// What Edit > Add... was asked for: a class and, of the choices offered for it, one.
struct NewPlacementChoice {
    ObjectClass objectClass = ObjectClass::None;
    PlacementKind kind;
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
    // Asks what to add, starting at `suggested`'s choices; nothing when the user lets it be.
    virtual std::optional<NewPlacementChoice> ChooseNewPlacement(const CLoadedMap&, ObjectClass) {
        return std::nullopt;
    }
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
    std::optional<NewPlacementChoice> ChooseNewPlacement(const CLoadedMap& map,
                                                         ObjectClass suggested) override;

private:
    QWidget* parent_ = nullptr;
    std::string startFolder_;
};

// Turns a filter of the form "Name  (*.map)|*.map|All Files  (*.*)|*.*|" into Qt's form.
std::string QtFilter(const std::string& filter);

} // namespace vexlan
