/*
 * ReportStatus prints the status's log line in its colour, then shows any message as an error,
 * warning or plain box, and returns the ok flag.
 */
#include "common/Status.h"

namespace vexlan {

bool ReportStatus(const Status& status, ILogSink& log, IMessageBox& messages) {
    if (!status.log.empty())
        log.Print(status.log, status.colour);
    if (status.message.empty())
        return status.ok;
    if (!status.ok)
        messages.ShowError(status.message);
    else if (status.warning)
        messages.ShowWarning(status.message);
    else
        messages.ShowMessage(status.message);
    return status.ok;
}

} // namespace vexlan
