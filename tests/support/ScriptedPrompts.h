/*
 * Stands in for the desktop program's prompts: every dialog or question records what it was shown
 * and answers from fields a test sets beforehand. File dialogs take their answers in order from
 * the `files` queue, and a map save also from `compressedFiles`. Yes/no questions, save-changes
 * questions, new placements and import previews give the same fixed answer each time. The test
 * reads the recorded vectors afterwards to check what the program asked.
 */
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
    void ShowConfirmation(const std::string& text) override { confirmations.push_back(text); }
    // Waiting is not shown, so nothing is recorded for it.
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
    // The next scripted file, written compressed when `compressedFiles` says so (else as the
    // dialog proposed).
    std::optional<MapFileChoice> SaveMapFileName(const std::string&, const std::string& suggested,
                                                 bool compressed) override {
        // The map save dialog takes no filter argument, so the fixed map filter is recorded in its
        // place, keeping `filters` one entry per file dialog.
        filters.push_back(kMapSaveFilter);
        suggestions.push_back(suggested);
        proposedCompressed.push_back(compressed);
        // The file is taken before the compression entry, and both queues advance even when the
        // scripted answer is a cancel.
        const auto file = Next();
        if (!compressedFiles.empty()) {
            compressed = compressedFiles.front();
            compressedFiles.pop_front();
        }
        if (!file)
            return std::nullopt;
        return MapFileChoice{*file, compressed};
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
    std::optional<NewPlacementChoice> ChooseNewPlacement(const CLoadedMap&,
                                                         ObjectClass suggested) override {
        suggestedClasses.push_back(suggested);
        return newPlacement;
    }
    // The preview is recorded even when the import is then cancelled.
    std::optional<ImportChoice> PreviewImport(const ImportPreview& preview) override {
        previews.push_back(preview);
        if (!importAnswer)
            return std::nullopt;
        return ImportChoice{deleteMissing};
    }
    // An empty queue answers as a cancelled dialog would; a queued nullopt cancels one dialog
    // while later entries stay for the next ones.
    std::optional<std::string> Next() {
        if (files.empty())
            return std::nullopt;
        auto file = files.front();
        files.pop_front();
        return file;
    }
    std::deque<std::optional<std::string>> files;
    std::deque<bool> compressedFiles;
    std::vector<std::string> messages, confirmations, filters, suggestions, questions,
        saveQuestions;
    std::vector<bool> proposedCompressed;
    std::vector<ImportPreview> previews;
    bool importAnswer = true; // Import, or Cancel
    bool deleteMissing = false;
    bool yes = true;
    SaveChoice choice = SaveChoice::Cancel;
    std::string startFolder;
    std::optional<NewPlacementChoice> newPlacement; // what Edit > Add... is answered
    std::vector<ObjectClass> suggestedClasses;
};

} // namespace vexlan::test
