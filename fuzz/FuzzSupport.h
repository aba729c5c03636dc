/*
 * Gives every fuzz harness one scratch folder per process, a helper that writes the input bytes to
 * a named file there, and a routine that puts an opened map through the program's queries and
 * edits. Folder() builds its path on the first call and returns the same string afterwards. Every
 * Components instance and every FileWith call therefore share that folder, so a file written by
 * FileWith is the one a session finds when it opens that path next. AskEverything expects a
 * session whose Open succeeded, and it leaves the session closed.
 */
#pragma once

// What every harness needs: quiet components, and a private folder for the files they open.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "session/HeadlessShell.h"
#include "session/PlacementEdits.h"

namespace vexlan::fuzz {

// A headless session that reports into memory and uploads no textures, in the harness's own folder.
struct Components : CHeadlessShell {
    Components() : CHeadlessShell(HeadlessOptions{Folder()}) {}

    static std::string Folder() {
        // The process id goes into the name, so fuzzing processes running side by side never write
        // into the same folder. The static initializer creates the folder only once per process.
        static const std::string folder = [] {
            const auto path = std::filesystem::temp_directory_path() /
                              ("vexlan-fuzz-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
            return path.string();
        }();
        return folder;
    }
};

// Every question the program asks of an open map, every edit it offers, then its close.
inline void AskEverything(Components& c) {
    CDocument& document = c.session.Document();
    const CLoadedMap& map = document.Map();
    for (const ObjectClassInfo& info : kObjectClasses) {
        const ObjectClass cls = info.value;
        document.SetEditMode(cls);
        // Each class visits at most 64 placements. Each visited placement is selected and then
        // moved twice, first by one set of offsets and then by another, and any refusal is
        // discarded.
        for (int i = 0; i < std::min(map.Scenario().GetObjectCount(cls), 64); ++i) {
            map.Scenario().GetPlacement(cls, i);
            map.Scenario().GetSelectionInfoText(cls, i);
            document.Select(i);
            (void)document.Apply(MoveBy(map.Scenario(), {cls, i}, {1, 1, 1, 0.1f, 0, 0}));
            (void)document.Apply(MoveBy(map.Scenario(), {cls, i}, {0, 0, 0, 0, 0.1f, 0.1f}));
        }
    }
    // Undoing until the history is empty reverts every edit applied above before the remaining
    // queries run.
    while (document.History().CanUndo())
        (void)document.Undo();
    for (size_t i = 0; i < std::min<size_t>(map.File().Entries().size(), 256); ++i)
        map.Tags().TagInfoText(map.File().Entries()[i].id);
    for (int b = 0; b < map.Bsps().GetBspCount(); ++b) {
        const CBsp& bsp = *map.Bsps().GetBsp(b);
        // k starts at -1 and runs up to and including the capped submesh count. GetMeshInfo is
        // therefore also asked for index -1 and for one index past the last submesh visited below.
        for (int k = -1; k <= std::min(bsp.SubmeshCount(), 64); ++k)
            map.Bsps().GetMeshInfo(b, k);
        for (int k = 0; k < std::min(bsp.SubmeshCount(), 64); ++k) {
            bsp.GetSubmesh(k).DrawableTriangles();
            bsp.GetSubmesh(k).DrawableEdges();
        }
    }
    for (size_t i = 0; i < std::min<size_t>(map.Textures().Count(), 64); ++i)
        map.Textures().Decode(i, 0);
    c.session.ExportObj(Components::Folder() + "/export.obj");
    c.session.Close();
}

inline std::string FileWith(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Components::Folder() + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The file was opened with trunc, so a short input never keeps the tail of a longer earlier
    // one.
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

} // namespace vexlan::fuzz
