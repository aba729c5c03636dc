#include "app/CommandLine.h"
#include "common/Version.h"

#include <cstring>

#include "platform/FileSystem.h"

namespace vexlan {

namespace {

// The manual page vexlan(1) is made from this text, so it is the one place that says it.
const char* const kHelp =
    "Usage: vexlan [FILE]\n"
    "View and edit Halo map cache files: the level in a 3D view, its objects picked, moved and\n"
    "turned, and the placements saved back into the map.\n"
    "\n"
    "FILE, a decompressed map (absolute, or relative to the current folder), opens at start.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "\n"
    "Files:\n"
    "  vexlan.dat  the settings. An installed vexlan (started from the folder it was installed\n"
    "              in, such as /usr/bin) keeps them in $XDG_CONFIG_HOME/vexlan, or\n"
    "              ~/.config/vexlan when XDG_CONFIG_HOME is unset or not absolute. Run from\n"
    "              its build tree, vexlan keeps them in the folder it was started in, or in its\n"
    "              \"output\" subfolder when there is one. The log's second line names the file.\n"
    "  cache.tmp   a compressed map expanded for viewing: installed, in $XDG_CACHE_HOME/vexlan\n"
    "              (~/.cache/vexlan); from the build tree, beside vexlan.dat. Each folder is\n"
    "              made when it is first needed.\n"
    "\n"
    "Environment:\n"
    "  XDG_CONFIG_HOME, XDG_CACHE_HOME, HOME  where an installed vexlan keeps its files\n";

} // namespace

std::optional<int> AnswerInformationRequest(int argc, char** argv, std::ostream& out) {
    if (argc < 2)
        return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        out << kHelp;
        return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        out << "vexlan " << kVersion << "\n";
        return 0;
    }
    return std::nullopt;
}

std::string MapArgument(const std::string& argument, const std::string& launchDirectory) {
    if (argument.empty() || argument.front() == '/')
        return argument;
    return JoinPath(launchDirectory, argument);
}

FileLocations DecideFileLocations(const std::string& executable, const std::string& markerFromBin,
                                  const XdgVariables& variables, std::string& startDirectory) {
    if (IsInstalledExecutable(executable, markerFromBin)) {
        if (const std::optional<FileLocations> installed = InstalledLocations(variables)) {
            // The settings are read at start, so their folder is needed now; the cache folder
            // waits for the first expansion.
            CreateDirectories(installed->settingsDirectory);
            startDirectory = GetCurrentDirectory();
            return *installed;
        }
    }
    // The one place where the start directory is decided: "output" below it when it exists.
    ChangeToSubdirectory("output");
    startDirectory = GetCurrentDirectory();
    return FileLocations{startDirectory, startDirectory};
}

} // namespace vexlan
