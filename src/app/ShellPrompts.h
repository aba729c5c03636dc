#pragma once

#include <optional>
#include <string>

#include "common/UserPrompts.h"

class QWidget;

namespace vexlan {

// The file dialogs and questions of the commands; tests answer them without a user.
class IShellPrompts : public IMessageBox, public IWaitCursor {
public:
    virtual std::optional<std::string> OpenFileName(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension) = 0;
    virtual std::optional<std::string> SaveFileName(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension,
                                                    const std::string& suggestedName) = 0;
    virtual bool AskYesNo(const std::string& question) = 0;
};

// The real dialogs, message boxes and wait cursor.
class CQtPrompts : public IShellPrompts {
public:
    void SetParent(QWidget* parent) { parent_ = parent; }
    void ShowMessage(const std::string& text) override;
    void BeginWait() override;
    void EndWait() override;
    std::optional<std::string> OpenFileName(const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension) override;
    std::optional<std::string> SaveFileName(const std::string& title, const std::string& filter,
                                            const std::string& defaultExtension,
                                            const std::string& suggestedName) override;
    bool AskYesNo(const std::string& question) override;

private:
    QWidget* parent_ = nullptr;
};

// Turns a filter of the form "Name  (*.map)|*.map|All Files  (*.*)|*.*|" into Qt's form.
std::string QtFilter(const std::string& filter);

} // namespace vexlan
