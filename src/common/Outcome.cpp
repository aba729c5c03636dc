/*
 * Tell reports an outcome: it prints the notice's log text, then shows the detail in a box chosen
 * by the outcome's kind, and returns whether the operation succeeded. The shell's remedy is looked
 * up only when a detail exists and remedies were given. The remedy is then added after the detail,
 * both in the box and in the log text.
 */
#include "common/Outcome.h"

namespace vexlan {

bool Tell(const Outcome& outcome, ILogSink& log, IMessageBox& messages, const IRemedies* remedies) {
    const Notice& notice = outcome.Told();
    const std::string remedy =
        remedies != nullptr && notice.UserMustAct() ? remedies->For(outcome) : std::string();
    std::string lines = notice.log;
    // The remedy goes right after the first place the detail appears in the log text. If the log
    // never repeats the detail, the log stays as it was while the box still gets the remedy. An
    // empty detail finds position 0 but brings no remedy, so nothing is inserted.
    if (const size_t at = lines.find(notice.detail); !remedy.empty() && at != std::string::npos)
        lines.insert(at + notice.detail.size(), remedy);
    if (!lines.empty())
        log.Print(lines, notice.tone);
    if (!notice.UserMustAct())
        return outcome.Succeeded();
    const std::string text = notice.detail + remedy;
    if (!outcome.Succeeded())
        messages.ShowError(text);
    else if (notice.kind == OutcomeKind::Confirmed)
        messages.ShowConfirmation(text);
    else if (notice.kind == OutcomeKind::Done)
        messages.ShowMessage(text);
    else
        messages.ShowWarning(text);
    return outcome.Succeeded();
}

} // namespace vexlan
