/*
 * Implements the shell's prompts with Qt message boxes, file dialogs, the wait cursor and the
 * app's own add-placement and import-preview dialogs, all parented to the widget set by SetParent.
 * Filters arrive as text|pattern| pairs and pass through QtFilter before any file dialog sees
 * them. Both save dialogs come from one builder that starts in the folder last set by
 * SetStartFolder.
 */
#include "app/ShellPrompts.h"

#include "app/AddPlacementDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>
#include <memory>

#include "app/ImportPreviewDlg.h"

namespace vexlan {

namespace {
constexpr int kConfirmationMs = 8000; // long enough to be read, short enough not to mislead later
} // namespace

void CQtPrompts::ShowMessage(const std::string& text) {
    QMessageBox::information(parent_, "Vexlan", QString::fromStdString(text));
}

void CQtPrompts::ShowWarning(const std::string& text) {
    QMessageBox::warning(parent_, "Vexlan", QString::fromStdString(text));
}

void CQtPrompts::ShowError(const std::string& text) {
    QMessageBox::critical(parent_, "Vexlan", QString::fromStdString(text));
}

SaveChoice CQtPrompts::AskSaveChanges(const std::string& question) {
    const auto answer = QMessageBox::warning(
        parent_, "Vexlan", QString::fromStdString(question),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // Any button but Save or Discard, closing the box included, maps to Cancel, so nothing is let
    // go unasked.
    return answer == QMessageBox::Save      ? SaveChoice::Save
           : answer == QMessageBox::Discard ? SaveChoice::Discard
                                            : SaveChoice::Cancel;
}

void CQtPrompts::BeginWait() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs pending events, but not user input, so the wait cursor is drawn before the long work
    // that follows blocks the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CQtPrompts::EndWait() {
    QApplication::restoreOverrideCursor();
}

std::optional<ImportChoice> CQtPrompts::PreviewImport(const ImportPreview& preview) {
    CImportPreviewDlg dialog(preview, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

std::string QtFilter(const std::string& filter) {
    // Pairs of "text|pattern|": Qt shows the text and matches by the pattern in brackets.
    std::string result;
    // Walks one text|pattern| pair per pass; e.g. "Maps|*.map|All Files  (*.*)|*.*|" becomes "Maps
    // (*.map);;All Files  (*.*)", since a text that already has a bracket is kept as it is.
    size_t at = 0;
    while (at < filter.size()) {
        const size_t bar = filter.find('|', at);
        const size_t next =
            bar == std::string::npos ? std::string::npos : filter.find('|', bar + 1);
        // A pair missing its closing bar ends the walk and is dropped; an empty filter gives an
        // empty result.
        if (bar == std::string::npos || next == std::string::npos)
            break;
        const std::string text = filter.substr(at, bar - at);
        const std::string pattern = filter.substr(bar + 1, next - bar - 1);
        if (!result.empty())
            result += ";;";
        result += text.find('(') == std::string::npos ? text + " (" + pattern + ")" : text;
        at = next + 1;
    }
    return result;
}

std::optional<std::string> CQtPrompts::OpenFileName(const std::string& title,
                                                    const std::string& filter, const std::string&) {
    const QString path = QFileDialog::getOpenFileName(parent_, QString::fromStdString(title),
                                                      QString::fromStdString(startFolder_),
                                                      QString::fromStdString(QtFilter(filter)));
    // Qt returns an empty path when the dialog is cancelled.
    return path.isEmpty() ? std::nullopt : std::optional(path.toStdString());
}

QFileDialog* CQtPrompts::SaveDialog(const std::string& title, const std::string& filter,
                                    const std::string& suggestedName) {
    // The slash is added only when both parts are there: folder "maps" and name "a.map" give
    // "maps/a.map"; either one empty gives the other alone.
    auto* dialog =
        new QFileDialog(parent_, QString::fromStdString(title),
                        QString::fromStdString(startFolder_.empty() || suggestedName.empty()
                                                   ? startFolder_ + suggestedName
                                                   : startFolder_ + "/" + suggestedName),
                        QString::fromStdString(QtFilter(filter)));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // The caller owns the returned dialog; both callers hold it in a unique_ptr.
    return dialog;
}

std::optional<std::string> CQtPrompts::SaveFileName(const std::string& title,
                                                    const std::string& filter,
                                                    const std::string& defaultExtension,
                                                    const std::string& suggestedName) {
    std::unique_ptr<QFileDialog> dialog(SaveDialog(title, filter, suggestedName));
    // Takes what follows the last dot: "*.map" gives "map", and "*.*" gives "*", which sets no
    // suffix; with no dot, npos + 1 wraps to 0 and the whole string is kept.
    const std::string suffix = defaultExtension.substr(defaultExtension.find_last_of('.') + 1);
    if (suffix != "*")
        dialog->setDefaultSuffix(QString::fromStdString(suffix));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().front().toStdString();
}

std::optional<MapFileChoice> CQtPrompts::SaveMapFileName(const std::string& title,
                                                         const std::string& suggestedName,
                                                         bool compressed) {
    std::unique_ptr<QFileDialog> dialog(SaveDialog(title, kMapSaveFilter, suggestedName));
    dialog->setDefaultSuffix("map");
    const QStringList types = dialog->nameFilters();
    // The map filter gives two types, plain first and compressed second, so the index follows the
    // map's current state.
    if (types.size() > 1)
        dialog->selectNameFilter(types.at(compressed ? 1 : 0));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return MapFileChoice{dialog->selectedFiles().front().toStdString(),
                         types.size() > 1 && dialog->selectedNameFilter() == types.at(1)};
}

void CQtPrompts::ShowConfirmation(const std::string& text) {
    // Without a main window as parent, as before SetParent or with another widget, the text falls
    // back to a message box.
    if (auto* window = qobject_cast<QMainWindow*>(parent_))
        window->statusBar()->showMessage(QString::fromStdString(text), kConfirmationMs);
    else
        ShowMessage(text);
}

std::optional<NewPlacementChoice> CQtPrompts::ChooseNewPlacement(const CLoadedMap& map,
                                                                 ObjectClass suggested) {
    CAddPlacementDlg dialog(map, suggested, parent_);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Choice();
}

bool CQtPrompts::AskYesNo(const std::string& question) {
    // Anything but Yes, closing the box included, counts as No.
    return QMessageBox::question(parent_, "Vexlan", QString::fromStdString(question),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

} // namespace vexlan
