#pragma once

#include <string>

namespace vexlan {

// The Selection Info dialog as the object layer sees it.
class ISelectionInfoView {
public:
    virtual ~ISelectionInfoView() = default;
    virtual void SetText(const std::string& text) = 0;
};

// Hands texts on to a view that comes into being later (the dialog of the main window).
class CSelectionInfoForward : public ISelectionInfoView {
public:
    void Forward(ISelectionInfoView* target) { target_ = target; }
    void SetText(const std::string& text) override {
        if (target_ != nullptr)
            target_->SetText(text);
    }

private:
    ISelectionInfoView* target_ = nullptr;
};

// Keeps the last text, for tools without a dialog.
class CSelectionInfoText : public ISelectionInfoView {
public:
    void SetText(const std::string& text) override {
        this->text = text;
        changed = true;
    }
    std::string text;
    bool changed = false;
};

} // namespace vexlan
