#pragma once

// What every harness needs: quiet components, and a private folder for the files they open.

#include <algorithm>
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

// Every question the program asks of an open map, then its close.
inline void AskEverything(Components& c) {
    for (const ObjectClassInfo& info : kObjectClasses) {
        const ObjectClass cls = info.value;
        c.session.objectLayer.SetMode(cls);
        for (int i = 0; i < std::min(c.session.scenario.GetObjectCount(cls), 64); ++i) {
            ObjectPlacement p;
            c.session.scenario.GetPlacement(cls, i, p);
            c.session.scenario.SelectionInfoText(cls, i);
            c.session.objectLayer.Select(i);
            c.session.objectLayer.MoveSelected(1, 1, 1, 0.1f, 0.1f, 0.1f);
        }
    }
    for (size_t i = 0; i < std::min<size_t>(c.session.mapFile.Entries().size(), 256); ++i)
        c.session.tagRelations.TagInfoText(c.session.mapFile.Entries()[i].id);
    for (int b = 0; b < c.session.bspManager.BspCount(); ++b) {
        c.session.bspManager.SetCurrentBsp(b);
        for (int k = -1; k <= std::min(c.session.bspManager.GetSubmeshCount(), 64); ++k)
            c.session.bspManager.GetMeshInfo(k);
        for (int k = 0; k < std::min(c.session.bspManager.GetSubmeshCount(), 64); ++k) {
            c.session.bspManager.GetSubmesh(k).DrawableTriangles();
            c.session.bspManager.GetSubmesh(k).DrawableEdges();
        }
    }
    for (size_t i = 0; i < std::min<size_t>(c.session.textureManager.Count(), 64); ++i)
        c.session.textureManager.Decode(i, 0);
    c.session.ExportObj(Components::Folder() + "/export.obj");
    c.session.Close();
}

inline std::string FileWith(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Components::Folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace vexlan::fuzz
