/*
 * Opens a map file and builds each part of a loaded map in a fixed order, each step taking what
 * the earlier ones made. The order is: tag index, bitmap list, models, tag relations, scenarios
 * with their BSPs, shaders, the bitmaps in use, textures, lighting and sky. While the load runs,
 * the map's log writes into the OpenReport's recording log. Problems the user must read collect in
 * `along`, and the verdict goes in `ending`. Tell replays all of them later in the order they came
 * about. Damaged blocks skipped during the load do not fail it; they turn the ending into a
 * Damaged notice.
 */
#include "session/MapLoader.h"

#include <unordered_set>

#include "common/Format.h"

namespace vexlan {

namespace {

// The header and the tag index; a file that is no map, or of a version not read, fails here.
Outcome OpenIndex(const std::string& path, FileAccess access, CMapFile& file, ILogSink& log) {
    // A file that fails to open returns before anything is logged, so only a file that opened gets
    // the heading line.
    if (Outcome opened = file.OpenFile(path, true, access); !opened)
        return opened;
    log.Print(Format("Opening file: %s\n", path.c_str()), Tone::Heading);
    return file.ReadIndex();
}

// Every bitm tag, with its records; bitmaps.map for a PC map (a map expanded from a compressed
// one looks beside the compressed file first).
void ListBitmaps(const CMapFile& file, const LoadRequest& request, CTextureManager& textures,
                 OpenReport& told) {
    // With no compressed source, firstFolder stays empty and only the settings' bitmaps.map path
    // is looked at.
    const std::string firstFolder =
        request.compressedSource.empty() ? std::string() : DirectoryOf(request.compressedSource);
    // A bitmaps.map that does not open does not stop the load: its outcome is kept for the user in
    // told.along, and the bitmap tags are still listed.
    if (Outcome opened = textures.OpenBitmapsMap(request.bitmapsPath, firstFolder); !opened)
        told.along.push_back(std::move(opened));
    const std::vector<TagEntry>& entries = file.Entries();
    // The loop index is passed along so each bitmap keeps its position in the tag index.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].classCode == tagclass::kBitm)
            textures.AddBitmap(file.GetTagName(static_cast<int>(i)), entries[i],
                               static_cast<int>(i));
    }
}

void ReportScenerySizes(const CMapFile& file, std::ostream* report) {
    // Nothing is walked when no report was asked for.
    if (report == nullptr)
        return;
    const std::vector<TagEntry>& entries = file.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].classCode == tagclass::kScen)
            *report << Format("size = %08X   %s\n", file.MetaSize(i),
                              file.GetTagName(static_cast<int>(i)).c_str());
    }
}

void CompileTagRelations(const CMapFile& file, const std::vector<ModelRegistration>& models,
                         CTagRelations& tags, ILogSink& log, std::ostream* report) {
    const std::vector<TagEntry>& entries = file.Entries();
    // An empty index gives a first id of 0. Models are registered before any tag is added, and
    // references are scanned only once every tag is in.
    tags.Init(static_cast<uint32_t>(entries.size()), entries.empty() ? 0 : entries[0].id,
              file.Magic());
    for (const ModelRegistration& model : models)
        tags.RegisterModel(model);
    log.Print("Compiling Tag Relationships...\n", Tone::Heading);
    for (size_t i = 0; i < entries.size(); ++i)
        tags.AddTag(static_cast<int>(i), entries[i], file.MetaSize(i),
                    file.GetTagName(static_cast<int>(i)));
    tags.ScanReferences(report);
}

BspBitmaps BitmapsOf(const CBsp& bsp) {
    BspBitmaps named{bsp.LightmapTag(), {}};
    // One shader id per submesh, in submesh order. Repeats are kept here and removed later by
    // ShadersDrawn.
    for (int k = 0; k < bsp.SubmeshCount(); ++k)
        named.shaders.push_back(bsp.GetSubmesh(k).ShaderId());
    return named;
}

// Each scenario brings its own BSP list, so BSPs and their names start afresh with each; the
// bitmaps every scenario's BSPs named are kept.
std::vector<BspBitmaps> LoadScenarios(const CMapFile& file, CScenario& scenario, CBspManager& bsps,
                                      ILogSink& log) {
    std::vector<BspBitmaps> named;
    for (const TagEntry& entry : file.Entries()) {
        // Only scenario tags whose data is in this map are loaded; external ones are skipped.
        if (entry.classCode != tagclass::kScnr || entry.external)
            continue;
        // The BSP manager is reset for each scenario, so after the loop it holds only the last
        // scenario's BSPs. `named` lives outside the loop and gathers the bitmaps of every
        // scenario's BSPs.
        bsps.Reset();
        scenario.Load(entry.metaOffset);
        bsps.Load(scenario.GetBspList().offset, scenario.GetBspList().count, log);
        for (int b = 0; b < bsps.GetBspCount(); ++b)
            named.push_back(BitmapsOf(*bsps.GetBsp(b)));
    }
    return named;
}

void LoadTextures(const CBitmapUsage& usage, std::optional<unsigned> workers,
                  CTextureManager& textures, OpenReport& told) {
    // An unset count leaves the texture manager's worker setting untouched.
    if (workers)
        textures.SetDecodeWorkers(*workers);
    // Names are generated before any texture is loaded. The bitmaps.map is closed only after both
    // textures and lightmaps have been loaded.
    textures.GenerateTextureNames();
    textures.LoadTextures(usage);
    textures.LoadLightmaps();
    textures.CloseBitmapsMap();
    told.decoderLines = textures.TakeDecoderLines();
}

// Damage is told in red lines as it is met; among many lines the one that matters, that the
// map did not open whole, would be lost: it ends the open, with a warning box.
Outcome Ending(const CRecordingLog& log) {
    // For example, 1 skipped gives "1 damaged block skipped" and 3 gives "3 damaged blocks
    // skipped"; 0 leaves the open a plain success.
    const int skipped = log.SkippedCount();
    if (skipped == 0)
        return Outcome::Ok();
    const std::string text = Format("The map opened with %d damaged block%s skipped; see the log.",
                                    skipped, skipped == 1 ? "" : "s");
    return Outcome::Done(Notice(OutcomeKind::Damaged).Saying(text).Logging(text + "\n"));
}

} // namespace

bool Tell(const OpenReport& report, const CTeller& teller, std::ostream& errors) {
    // The report is told in the order the open made it: earlier outcomes, the replayed log, the
    // decoder lines on `errors`, the outcomes met along the way, and last the ending, whose result
    // is returned.
    for (const Outcome& before : report.before)
        teller.Tell(before);
    report.log.Replay(teller.Log());
    errors << report.decoderLines;
    for (const Outcome& along : report.along)
        teller.Tell(along);
    return teller.Tell(report.ending);
}

std::vector<TagId> ShadersDrawn(const CModelManager& models, const std::vector<BspBitmaps>& bsps) {
    std::vector<TagId> shaders;
    std::unordered_set<TagId> seen;
    // `seen` holds every shader taken so far, and insert reports false for a repeat, so each
    // shader keeps its first position. For example, models naming A and B and a BSP naming B and C
    // give A, B, C.
    auto take = [&](const std::vector<TagId>& named) {
        for (TagId shader : named) {
            if (seen.insert(shader).second)
                shaders.push_back(shader);
        }
    };
    for (int slot = 0; slot < models.PcCount(); ++slot)
        take(models.PcSlot(slot).Shaders());
    for (int slot = 0; slot < models.XboxCount(); ++slot)
        take(models.XboxSlot(slot).Shaders());
    for (const BspBitmaps& bsp : bsps)
        take(bsp.shaders);
    return shaders;
}

CBitmapUsage BitmapsUsed(const CTagRelations& tags, const CModelManager& models,
                         const CShaderLibrary& shaders, const std::vector<BspBitmaps>& bsps) {
    CBitmapUsage usage;
    // Bitmaps are marked in the order the header gives: model shaders, then the maps the shader
    // library marks itself, then each BSP's lightmap and shaders.
    auto markShaders = [&](const std::vector<TagId>& shaders) {
        for (TagId shader : shaders)
            usage.Mark(tags.ShaderBitmapIndex(shader), BitmapUse::Shader);
    };
    for (int slot = 0; slot < models.PcCount(); ++slot)
        markShaders(models.PcSlot(slot).Shaders());
    for (int slot = 0; slot < models.XboxCount(); ++slot)
        markShaders(models.XboxSlot(slot).Shaders());
    shaders.MarkMaps(usage);
    for (const BspBitmaps& bsp : bsps) {
        // A BSP whose lightmap was not read has no lightmap to mark, but its shaders are still
        // marked.
        if (bsp.lightmap)
            usage.Mark(tags.IndexOf(*bsp.lightmap), BitmapUse::Lightmap);
        markShaders(bsp.shaders);
    }
    return usage;
}

const CModel* SkyModel(const CScenario& scenario, const CTagRelations& tags,
                       const CModelManager& models, const CMapReader& reader, MapLayout layout) {
    const int sky = tags.IndexOf(scenario.GetFirstSky());
    // Null results at each step: a sky id unknown to the relations, a sky tag with a zero metadata
    // offset, or a reference that names no tag.
    if (sky < 0 || tags.Record(sky).metaOffset == 0)
        return nullptr;
    const int model = tags.IndexOf(reader.Get<uint32_t>(tags.Record(sky).metaOffset + kTagRefId));
    if (model < 0)
        return nullptr;
    const TagRelation& record = tags.Record(model);
    // The record's class must match the layout, mode for Xbox and mod2 otherwise, and its model is
    // looked up in that layout's list. A class that does not match gives null.
    if (layout == MapLayout::Xbox)
        return record.classCode == tagclass::kMode ? models.XboxModel(record.xboxModel) : nullptr;
    return record.classCode == tagclass::kMod2 ? models.PcModel(record.pcModel) : nullptr;
}

std::unique_ptr<CLoadedMap> LoadMap(const LoadRequest& request, ITextureUploader& uploader,
                                    OpenReport& told) {
    auto map = std::make_unique<CLoadedMap>(uploader);
    // The map logs into told.log only while it loads. The pointer is cleared on both the failed
    // and the finished path, so the returned map does not keep it.
    map->SetLog(&told.log);
    told.ending = OpenIndex(request.path, request.access, map->File(), told.log);
    // If the header or index cannot be read, the partly built map is dropped and null returned,
    // with told.ending saying why.
    if (!told.ending) {
        map->SetLog(nullptr);
        return nullptr;
    }
    ListBitmaps(map->File(), request, map->Textures(), told);
    const std::string& bitmaps = map->Textures().BitmapsPathInUse();
    // The identity of the bitmaps.map actually in use is recorded; an empty identity is recorded
    // when none is open.
    map->SetBitmapsRead(bitmaps.empty() ? FileIdentity{} : IdentityOf(bitmaps));
    ReportScenerySizes(map->File(), request.report);
    const std::vector<ModelRegistration> models = map->Models().LoadModels();
    CompileTagRelations(map->File(), models, map->Tags(), told.log, request.report);
    // ResolveShaders needs the tag relations, so it must follow CompileTagRelations.
    map->Models().ResolveShaders(map->Tags());
    const std::vector<BspBitmaps> bsps =
        LoadScenarios(map->File(), map->Scenario(), map->Bsps(), told.log);
    // The shader library reads only the shaders the models and BSPs draw with, so this step needs
    // the BSP list that LoadScenarios returned.
    map->Shaders().Read(map->File().Reader(), map->Tags(), ShadersDrawn(map->Models(), bsps));
    map->SetBitmapsUsed(BitmapsUsed(map->Tags(), map->Models(), map->Shaders(), bsps));
    // Textures are loaded only for the bitmaps marked as used. The lighting build takes the
    // finished textures, so it must come after.
    LoadTextures(map->BitmapsUsed(), request.decodeWorkers, map->Textures(), told);
    map->Lighting().Build(map->Bsps(), map->Textures(), map->Tags(), map->Layout());
    map->SetSky(
        SkyModel(map->Scenario(), map->Tags(), map->Models(), map->File().Reader(), map->Layout()));
    // The Ok left by OpenIndex is replaced by the verdict on skipped damaged blocks.
    told.ending = Ending(told.log);
    map->SetLog(nullptr);
    return map;
}

} // namespace vexlan
