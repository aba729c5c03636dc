#pragma once

#include <string>

namespace vexlan {

// The Selection Info dialog as the object layer sees it.
class ISelectionInfoView {
public:
    virtual ~ISelectionInfoView() = default;
    virtual void SetText(const std::string& text) = 0;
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
