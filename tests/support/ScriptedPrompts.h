#pragma once

// The desktop program's dialogs and questions answered without a user, for the tests that drive
// its window.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/ShellPrompts.h"

namespace vexlan::test {

// Answers the file dialogs and questions from a script and keeps every message box.
class CScriptedPrompts : public IShellPrompts {
public:
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void BeginWait() override {}
    void EndWait() override {}
    std::optional<std::string> OpenFileName(const std::string&, const std::string& filter,
                                            const std::string&) override {
        filters.push_back(filter);
        return Next();
    }
    std::optional<std::string> SaveFileName(const std::string&, const std::string& filter,
                                            const std::string&,
                                            const std::string& suggested) override {
        filters.push_back(filter);
        suggestions.push_back(suggested);
        return Next();
    }
    bool AskYesNo(const std::string& question) override {
        questions.push_back(question);
        return yes;
    }
    SaveChoice AskSaveChanges(const std::string& question) override {
        saveQuestions.push_back(question);
        return choice;
    }
    void SetStartFolder(const std::string& folder) override { startFolder = folder; }
    std::optional<ImportChoice> PreviewImport(const ImportPreview& preview) override {
        previews.push_back(preview);
        if (!importAnswer)
            return std::nullopt;
        return ImportChoice{deleteMissing};
    }
    std::optional<std::string> Next() {
        if (files.empty())
            return std::nullopt;
        auto file = files.front();
        files.pop_front();
        return file;
    }
    std::deque<std::optional<std::string>> files;
    std::vector<std::string> messages, filters, suggestions, questions, saveQuestions;
    std::vector<ImportPreview> previews;
    bool importAnswer = true; // Import, or Cancel
    bool deleteMissing = false;
    bool yes = true;
    SaveChoice choice = SaveChoice::Cancel;
    std::string startFolder;
};

} // namespace vexlan::test
