/*
 * Answers every shell prompt without showing anything. Messages and the wait cursor do nothing,
 * each file dialog and the import preview return no choice, and each yes/no question gets no, so
 * code run through it sees every prompt as cancelled or declined.
 */
#pragma once

// No dialogs and no boxes: a benchmark has nobody to answer them.

#include <optional>
#include <string>

#include "app/ShellPrompts.h"

namespace vexlan {

class CSilentPrompts : public IShellPrompts {
public:
    void ShowMessage(const std::string&) override {}
    void BeginWait() override {}
    void EndWait() override {}
    std::optional<std::string> OpenFileName(const std::string&, const std::string&,
                                            const std::string&) override {
        return std::nullopt;
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string&,
                                            const std::string&, const std::string&) override {
        return std::nullopt;
    }
    // Always false: any question is answered no.
    bool AskYesNo(const std::string&) override { return false; }
    std::optional<MapFileChoice> SaveMapFileName(const std::string&, const std::string&,
                                                 bool) override {
        return std::nullopt;
    }
    std::optional<ImportChoice> PreviewImport(const ImportPreview&) override {
        return std::nullopt;
    }
};

} // namespace vexlan
