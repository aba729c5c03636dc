#include "common/Outcome.h"

namespace vexlan {

bool Tell(const Outcome& outcome, ILogSink& log, IMessageBox& messages) {
    const Notice& notice = outcome.Told();
    if (!notice.log.empty())
        log.Print(notice.log, notice.tone);
    if (!notice.UserMustAct())
        return outcome.Succeeded();
    if (!outcome.Succeeded())
        messages.ShowError(notice.message);
    else if (notice.passing)
        messages.ShowConfirmation(notice.message);
    else if (notice.warning)
        messages.ShowWarning(notice.message);
    else
        messages.ShowMessage(notice.message);
    return outcome.Succeeded();
}

} // namespace vexlan
