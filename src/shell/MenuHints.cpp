/*
 * Supplies the menu-naming tail that the window appends to a failed outcome's text; successes and
 * kinds without a hint get an empty string.
 */
#include "shell/MenuHints.h"

namespace vexlan {

std::string CMenuHints::For(const Outcome& outcome) const {
    if (outcome.Succeeded())
        return {};
    switch (outcome.Kind()) {
    case OutcomeKind::ChangedOnDisk:
        // Each hint opens with a space, a comma or a line break because it is appended directly to
        // the core's sentence.
        return " To keep your changes, save them under a new name with File > Save As...; "
               "File > Reload opens the map as it is on disk now.";
    case OutcomeKind::NotWrittenBack:
        return ", or save them under a new name with File > Save As....";
    case OutcomeKind::BackupFailed: // the detail says what to mend
        return " Or turn off backups in Tools > Options....";
    case OutcomeKind::MissingBitmaps:
        return "\r\nPlease check Tools->Options... and make sure the path is set correctly.";
    default:
        return {};
    }
}

} // namespace vexlan
