#include "session/Session.h"

#include "bsp/ObjExport.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "format/MapConversion.h"
#include "platform/FileSystem.h"

namespace vexlan {

CSession::CSession(const ShellServices& shell)
    : mapFile(shell.log), tagRelations(mapFile.Reader(), shell.report),
      settings(shell.files.settingsDirectory), bspManager(mapFile, shell.log, tagRelations),
      modelManager(mapFile, tagRelations),
      scenario(mapFile, tagRelations, modelManager, bspManager),
      textureManager(mapFile, shell.log, shell.errors, tagRelations, shell.textures),
      objectLayer(shell.counter, scenario, bspManager), scene(shell.counter),
      perspective(shell.counter, shell.keys, shell.window, objectLayer, bspManager), shell_(shell) {
}

bool CSession::Open(const std::string& path) {
    if (!Report(mapFile.OpenFile(path)))
        return false;
    shell_.log.Print(Format("Opening file: %s\n", path.c_str()), kBlue);
    Close();
    if (!Report(mapFile.ReadIndex()))
        return false;
    const std::vector<TagEntry>& entries = mapFile.Entries();
    tagRelations.Init(static_cast<uint32_t>(entries.size()), entries.empty() ? 0 : entries[0].id,
                      mapFile.Magic());
    ListBitmaps();
    ReportScenerySizes();
    modelManager.LoadModels();
    CompileTagRelations();
    modelManager.ResolveShaders();
    LoadScenarios();
    LoadTextures();
    objectLayer.SetMode(ObjectClass::None);
    shell_.views.RefreshForMap();
    perspective.ResetCamera();
    shell_.views.MapShown();
    return true;
}

void CSession::Close() {
    bspManager.Reset();
    textureManager.Unload();
    tagRelations.Reset();
    modelManager.Clear();
    scenario.Clear();
    // Nothing may keep pointing into the cleared tables: the edit mode returns to "None".
    objectLayer.SetMode(ObjectClass::None);
}

void CSession::ListBitmaps() {
    Report(textureManager.OpenBitmapsMap(settings.GetBitmapsPath()));
    const std::vector<TagEntry>& entries = mapFile.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].classCode == tagclass::kBitm)
            textureManager.AddBitmap(mapFile.GetTagName(static_cast<int>(i)), entries[i]);
    }
}

void CSession::ReportScenerySizes() {
    const std::vector<TagEntry>& entries = mapFile.Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].classCode == tagclass::kScen)
            shell_.report << Format("size = %08X   %s\n", mapFile.MetaSize(i),
                                    mapFile.GetTagName(static_cast<int>(i)).c_str());
    }
}

void CSession::CompileTagRelations() {
    shell_.log.Print("Compiling Tag Relationships...\n", kBlue);
    const std::vector<TagEntry>& entries = mapFile.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        tagRelations.AddTag(static_cast<int>(i), entries[i], mapFile.MetaSize(i),
                            mapFile.GetTagName(static_cast<int>(i)));
    tagRelations.ScanReferences();
}

// Each scenario brings its own BSP list, so BSPs and their names start afresh with each.
void CSession::LoadScenarios() {
    for (const TagEntry& entry : mapFile.Entries()) {
        if (entry.classCode != tagclass::kScnr || entry.external)
            continue;
        bspManager.Reset();
        scenario.Load(entry.metaOffset);
        bspManager.Load(scenario.BspList().offset, scenario.BspList().count);
    }
}

void CSession::LoadTextures() {
    textureManager.GenerateTextureNames();
    textureManager.LoadTextures();
    textureManager.CloseBitmapsMap();
}

bool CSession::SaveChanges() {
    if (!mapFile.IsLoaded() || !mapFile.IsOpen())
        return Report(Status::Failed("Could not save changes: no map is open.\n", kRed,
                                     "Could not save changes: no map is open."));
    if (!scenario.SaveChanges() || !mapFile.Flush()) {
        const std::string text =
            Format("Could not save changes: writing to %s failed.", mapFile.Path().c_str());
        return Report(Status::Failed(text + "\n", kRed, text));
    }
    return Report(Status::Done({}, kBlue, "Changes saved."));
}

bool CSession::OpenCompressed(const std::string& path) {
    // The installed program's working folder is made when it is first needed.
    CreateDirectories(shell_.files.cacheDirectory);
    return DecompressTo(path, JoinPath(shell_.files.cacheDirectory, "cache.tmp"));
}

bool CSession::DecompressTo(const std::string& path, const std::string& target) {
    if (!Report(DecompressMap(path, target, mapFile, shell_.log, shell_.wait)))
        return false;
    return Open(target);
}

bool CSession::Compress(const std::string& path) {
    return Report(CompressMap(mapFile, path, shell_.log, shell_.wait));
}

bool CSession::ExportObj(const std::string& path) {
    return Report(vexlan::ExportObj(bspManager, mapFile.Layout(), path));
}

} // namespace vexlan
