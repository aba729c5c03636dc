/*
 * Gives a failed outcome's remedy: a command-line option for missing bitmaps or a failed backup,
 * the window's hint otherwise; success gives nothing.
 */
#include "cli/CliRemedies.h"

namespace vexlan::cli {

std::string CCliRemedies::For(const Outcome& outcome) const {
    if (outcome.Succeeded())
        return {};
    switch (outcome.Kind()) {
    case OutcomeKind::MissingBitmaps:
        return " Give its path with --bitmaps PATH.";
    case OutcomeKind::BackupFailed:
        return " Or give --no-backup.";
    default:
        return window_.For(outcome);
    }
}

} // namespace vexlan::cli
