#include "common/Status.h"

namespace vexlan {

bool ReportStatus(const Status& status, ILogSink& log, IMessageBox& messages) {
    if (!status.log.empty())
        log.Print(status.log, status.colour);
    if (!status.message.empty())
        messages.ShowMessage(status.message);
    return status.ok;
}

} // namespace vexlan
