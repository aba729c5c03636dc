#pragma once

#include <string>

#include "cli/Arguments.h"
#include "cli/CommandSession.h"
#include "session/ImportPlan.h"

namespace vexlan::cli {

// Prints the plan of an import as one JSON object and, unless `--dry-run` is given, applies it
// to the open map as one command and saves the map (only when something changes). A refused
// change is a failure that leaves the map untouched.
void ApplyImport(CCommandSession& session, const CArguments& args, const ImportPlan& plan,
                 bool deleteMissing);

} // namespace vexlan::cli
