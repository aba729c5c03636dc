#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/UserPrompts.h"

class QWidget;

namespace vexlan {

// The answers to "save the changes first?".
enum class SaveChoice { Save, Discard, Cancel };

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
    std::optional<ImportChoice> PreviewImport(const ImportPreview& preview) override;

private:
    QWidget* parent_ = nullptr;
    std::string startFolder_;
};

// Turns a filter of the form "Name  (*.map)|*.map|All Files  (*.*)|*.*|" into Qt's form.
std::string QtFilter(const std::string& filter);

} // namespace vexlan
