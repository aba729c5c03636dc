#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/Outcome.h"
#include "session/LoadedMap.h"

namespace vexlan {

// What an open needs to know besides the file.
struct LoadRequest {
    std::string path;
    std::string compressedSource;          // the compressed map `path` was expanded from, if any
    std::string bitmapsPath;               // the bitmaps.map of the settings
    std::optional<unsigned> decodeWorkers; // threads that decode bitmaps; none: one per core
    std::ostream* report = nullptr;        // the diagnostic report, built only when wanted
    FileAccess access = FileAccess::ReadWrite; // read-only: `path` may not be written
};

// What an open has to show, in order, whether it succeeded or not: what came before the map was
// read (a compressed map's expansion), its log lines (and how many damaged blocks it skipped),
// what went wrong on the way that the user must read, the decoder's lines for standard error,
// and how it ended.
struct OpenReport {
    std::vector<Outcome> before;
    CRecordingLog log;
    std::vector<Outcome> along;
    std::string decoderLines;
    Outcome ending = Outcome::Ok();
    bool Succeeded() const { return ending.Succeeded(); }
};

// Tells an open's report as `teller` tells outcomes: what came before, its lines, what it says
// along the way and at the end; the decoder's lines go to `errors`. Returns whether the open
// succeeded.
bool Tell(const OpenReport& report, const CTeller& teller, std::ostream& errors);

// The bitmaps a BSP names: its lightmap (when its header was read) and its submeshes' shaders.
struct BspBitmaps {
    std::optional<TagId> lightmap;
    std::vector<TagId> shaders;
};

// Reads a map whole, as a sequence of steps each of which takes what the earlier ones made:
// header and tag index; the bitmap list; the models; the tag relations; the scenarios with their
// BSPs; the shaders they draw with; the set of bitmaps they use; the textures and lightmaps; how
// each BSP material is lit; the sky. Nothing is replaced: a map that does not load
// leaves whatever was open as it was. Its lines go to `told`.
std::unique_ptr<CLoadedMap> LoadMap(const LoadRequest& request, ITextureUploader& uploader,
                                    OpenReport& told);

// Every shader the models and BSPs draw with, each once, in the order they are named.
std::vector<TagId> ShadersDrawn(const CModelManager& models, const std::vector<BspBitmaps>& bsps);

// The bitmaps used, and as what: the shaders of every model, the maps the shaders lay over their
// base maps, then of each BSP its lightmap and its submeshes' shaders; a bitmap named twice is
// what it was named as last.
CBitmapUsage BitmapsUsed(const CTagRelations& tags, const CModelManager& models,
                         const CShaderLibrary& shaders, const std::vector<BspBitmaps>& bsps);

// The model of the scenario's first sky: the model its `sky ` tag names (+0x00), in the map's
// layout; null when there is none.
const CModel* SkyModel(const CScenario& scenario, const CTagRelations& tags,
                       const CModelManager& models, const CMapReader& reader, MapLayout layout);

} // namespace vexlan
