#pragma once

#include <optional>
#include <string>

namespace vexlan {

// Where the desktop program keeps its settings file (vexlan.dat) and its working file
// (cache.tmp). An empty folder means the start directory.
struct FileLocations {
    std::string settingsDirectory;
    std::string cacheDirectory;
};

// The variables of the XDG base directory rules, as the environment gives them.
struct XdgVariables {
    std::string configHome; // $XDG_CONFIG_HOME
    std::string cacheHome;  // $XDG_CACHE_HOME
    std::string home;       // $HOME, or the account's home folder when it is unset
};
XdgVariables ReadXdgVariables();

// The installed program's folders: "vexlan" in $XDG_CONFIG_HOME and $XDG_CACHE_HOME, which
// default to ~/.config and ~/.cache. Relative values are ignored, as the XDG rules require, so
// that the folder never depends on where the program was started. Nothing when no absolute
// folder can be found at all.
std::optional<FileLocations> InstalledLocations(const XdgVariables& variables);

// The running program's own file, with links resolved; empty when it cannot be told.
std::string ExecutablePath();

// True when `executable` is an installed copy: the installation puts a marker file at
// `markerFromBin` relative to the folder of the program (bin/../share/vexlan/installed), and a
// build tree has none.
bool IsInstalledExecutable(const std::string& executable, const std::string& markerFromBin);

// Creates `path` and its missing parents, new ones readable by the owner only; folders that
// exist keep their permissions. True when `path` is a folder afterwards.
bool CreateDirectories(const std::string& path);

} // namespace vexlan
