#pragma once

// What every harness needs: quiet components, and a private folder for the files they open.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "context/CoreContext.h"
#include "platform/SteadyCounter.h"

namespace vexlan::fuzz {

class CQuietMessages : public IMessageBox {
public:
    void ShowMessage(const std::string&) override {}
};

// Components that report into memory and upload no textures.
struct Components {
    Components() : core(Surroundings{Folder(), log, messages, wait, views, report, report, counter, textures, input,
                                     input, selection}) {}
    CRecordingLog log;
    CQuietMessages messages;
    CNoWaitCursor wait;
    CNoViewHooks views;
    std::ostringstream report;
    CSteadyCounter counter;
    CNoTextureUploader textures;
    CNoInput input{64, 64};
    CSelectionInfoText selection;
    CCoreContext core;

    static std::string Folder() {
        static const std::string folder = [] {
            const auto path = std::filesystem::temp_directory_path() / ("vexlan-fuzz-" + std::to_string(::getpid()));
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
