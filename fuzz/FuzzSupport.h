#pragma once

// What every harness needs: quiet components, and a private folder for the files they open.

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "session/HeadlessShell.h"

namespace vexlan::fuzz {

// A headless session that reports into memory and uploads no textures, in the harness's own folder.
struct Components : CHeadlessShell {
    Components() : CHeadlessShell(HeadlessOptions{Folder()}) {}

    static std::string Folder() {
        static const std::string folder = [] {
            const auto path = std::filesystem::temp_directory_path() /
                              ("vexlan-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
            return path.string();
        }();
        return folder;
    }
};

inline std::string FileWith(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Components::Folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace vexlan::fuzz
