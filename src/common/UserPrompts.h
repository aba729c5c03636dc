#pragma once

#include <string>

namespace vexlan {

// A message box with only an OK button.
class IMessageBox {
public:
    virtual ~IMessageBox() = default;
    virtual void ShowMessage(const std::string& text) = 0;
    // A box that marks what it says as a problem (the work went on) or a failure; shells
    // without icons show it as any other.
    virtual void ShowWarning(const std::string& text) { ShowMessage(text); }
    virtual void ShowError(const std::string& text) { ShowMessage(text); }
    // Confirms that work was done (a save, an export); nothing waits for the user. Shells with a
    // status bar show it there; others as any message.
    virtual void ShowConfirmation(const std::string& text) { ShowMessage(text); }
};

// Shown while long work blocks the user interface.
class IWaitCursor {
public:
    virtual ~IWaitCursor() = default;
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;
};

class CNoWaitCursor : public IWaitCursor {
public:
    void BeginWait() override {}
    void EndWait() override {}
};

// Keeps the wait cursor up for exactly the lifetime of a scope, whatever way it is left.
class CWaitScope {
public:
    explicit CWaitScope(IWaitCursor& cursor) : cursor_(cursor) { cursor_.BeginWait(); }
    ~CWaitScope() { cursor_.EndWait(); }
    CWaitScope(const CWaitScope&) = delete;
    CWaitScope& operator=(const CWaitScope&) = delete;

private:
    IWaitCursor& cursor_;
};

} // namespace vexlan
