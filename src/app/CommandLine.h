#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/UserFolders.h"

namespace vexlan {

// Answers --help and --version on `out` and returns the exit status; nothing for any other
// command line. Runs before the window system is touched, so both work without a display.
std::optional<int> AnswerInformationRequest(int argc, char** argv, std::ostream& out);

// The map named on the command line as a path that does not depend on the current folder
// (which the start directory may change); empty when none is named.
std::string MapArgument(const std::string& argument, const std::string& launchDirectory);

// Where this run keeps vexlan.dat and cache.tmp: an installed program the user's XDG folders;
// a program run from its build tree the start directory ("output" below the current folder
// when there is one, entered here). Returns the start directory through `startDirectory`.
FileLocations DecideFileLocations(const std::string& executable, const std::string& markerFromBin,
                                  const XdgVariables& variables, std::string& startDirectory);

} // namespace vexlan
