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
      objectLayer(shell.counter, scenario, bspManager, history), scene(shell.counter),
      perspective(shell.counter, shell.keys, shell.window, objectLayer, bspManager), shell_(shell) {
}

bool CSession::Open(const std::string& path) {
    return OpenFrom(path, {});
}

bool CSession::OpenFrom(const std::string& path, const std::string& compressedSource) {
    {
        // Checked before anything is let go: a file that is no map leaves the open one, and its
        // unsaved edits, as they were.
        CMapFile candidate(shell_.log);
        if (!Report(candidate.OpenFile(path, false)))
            return false;
        shell_.log.Print(Format("Opening file: %s\n", path.c_str()), kBlue);
        if (!Report(candidate.CheckIndex()))
            return false;
    }
    // Components let go of their views of the open map before its mapping goes.
    ResetComponents();
    const Status opened = mapFile.OpenFile(path);
    history.Clear();
    backupMade_ = false;
    compressedSource_ = compressedSource;
    if (!Report(opened) || !Report(mapFile.ReadIndex()))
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
    ReportSkippedBlocks();
    return true;
}

void CSession::ResetComponents() {
    objectLayer.EndMove();
    bspManager.Reset();
    textureManager.Unload();
    tagRelations.Reset();
    modelManager.Clear();
    scenario.Clear();
    // Nothing may keep pointing into the cleared tables: the edit mode returns to "None".
    objectLayer.SetMode(ObjectClass::None);
}

void CSession::Close() {
    ResetComponents();
    // Nothing is left to save into: the file goes with the map.
    mapFile.Release();
    history.Clear();
    scene.ClearMarker(); // it marked a place of the closed map
    compressedSource_.clear();
    bitmapsKnown_ = {};
}

// Damage is told in red lines as it is met; among many lines the one that matters, that the
// map did not open whole, would be lost: it ends the open, with a warning box.
void CSession::ReportSkippedBlocks() {
    const int skipped = mapFile.Reader().SkippedCount() + textureManager.SkippedCount();
    if (skipped == 0)
        return;
    const std::string text = Format("The map opened with %d damaged block%s skipped; see the log.",
                                    skipped, skipped == 1 ? "" : "s");
    Report(Status::Warning(text + "\n", kBlue, text));
}

void CSession::ListBitmaps() {
    // A map expanded from a compressed one looks for bitmaps.map beside the compressed file.
    const std::string firstFolder =
        compressedSource_.empty() ? std::string() : DirectoryOf(compressedSource_);
    Report(textureManager.OpenBitmapsMap(settings.GetBitmapsPath(), firstFolder));
    bitmapsKnown_ = textureManager.BitmapsPathInUse().empty()
                        ? FileIdentity{}
                        : IdentityOf(textureManager.BitmapsPathInUse());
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
    objectLayer.EndMove();
    if (!mapFile.IsLoaded() || !mapFile.IsOpen())
        return Report(Status::Failed("No map is open.\n", kRed, "No map is open."));
    const std::string& path = mapFile.Path();
    if (mapFile.CheckOnDisk() != DiskChange::None) {
        // The placements would land in a file that is no longer the one read: another program's
        // map, or one that nobody will open again.
        const std::string text = Format(
            "Could not save changes: %s has changed on disk since it was opened. Nothing was "
            "written; reload the map to go on editing it.",
            path.c_str());
        return Report(Status::Failed(text + "\n", kRed, text));
    }
    if (backupFirst_ && !backupMade_ && !MakeBackup())
        return false;
    const bool written = scenario.SaveChanges() && mapFile.Flush();
    mapFile.NoteSaved();
    if (!written) {
        const std::string text =
            Format("Could not save changes: writing to %s failed.", path.c_str());
        return Report(Status::Failed(text + "\n", kRed, text));
    }
    history.MarkSaved();
    return Report(Status::Done({}, kBlue, "Changes saved."));
}

bool CSession::MakeBackup() {
    const std::string backup = mapFile.Path() + ".bak";
    if (!mapFile.CopyTo(backup)) {
        const std::string text = Format(
            "Could not save changes: the backup %s could not be written, so nothing was saved. "
            "Free some space there, or turn off backups in Tools > Options..., and save again.",
            backup.c_str());
        return Report(Status::Failed(text + "\n", kRed, text));
    }
    backupMade_ = true;
    shell_.log.Print(Format("Backed up %s to %s\n", mapFile.Path().c_str(), backup.c_str()), kBlue);
    return true;
}

bool CSession::OpenCompressed(const std::string& path) {
    // The installed program's working folder is made when it is first needed.
    CreateDirectories(shell_.files.cacheDirectory);
    return DecompressTo(path, JoinPath(shell_.files.cacheDirectory, "cache.tmp"));
}

bool CSession::Reload() {
    if (!IsMapOpen())
        return false;
    const CCamera camera = perspective.Camera();
    const int bsp = bspManager.CurrentBsp();
    const std::string path = mapFile.Path();
    const std::string source = compressedSource_;
    if (!OpenFrom(path, source))
        return false;
    if (bsp >= 0 && bsp < bspManager.BspCount())
        bspManager.SetCurrentBsp(bsp);
    perspective.Camera() = camera;
    shell_.views.MapShown();
    return true;
}

bool CSession::Undo() {
    objectLayer.EndMove();
    const auto step = history.Undo();
    if (step)
        scenario.SetEditedPlacement(step->objectClass, step->index, step->before);
    return step.has_value();
}

bool CSession::Redo() {
    objectLayer.EndMove();
    const auto step = history.Redo();
    if (step)
        scenario.SetEditedPlacement(step->objectClass, step->index, step->after);
    return step.has_value();
}

DiskChange CSession::CheckOnDisk() const {
    if (!IsMapOpen())
        return DiskChange::None;
    const DiskChange map = mapFile.CheckOnDisk();
    if (map != DiskChange::None || !bitmapsKnown_.exists)
        return map;
    const FileIdentity bitmaps = IdentityOf(textureManager.BitmapsPathInUse());
    if (!bitmaps.exists)
        return DiskChange::Removed;
    if (!bitmaps.SameFile(bitmapsKnown_))
        return DiskChange::Replaced;
    return bitmaps == bitmapsKnown_ ? DiskChange::None : DiskChange::Changed;
}

std::string CSession::ChangedFile() const {
    return mapFile.CheckOnDisk() != DiskChange::None || !bitmapsKnown_.exists
               ? mapFile.Path()
               : textureManager.BitmapsPathInUse();
}

bool CSession::DecompressTo(const std::string& path, const std::string& target) {
    if (!Report(DecompressMap(path, target, mapFile, shell_.log, shell_.wait)))
        return false;
    return OpenFrom(target, path);
}

bool CSession::Compress(const std::string& path) {
    return Report(CompressMap(mapFile, path, shell_.log, shell_.wait));
}

bool CSession::ExportObj(const std::string& path) {
    return Report(vexlan::ExportObj(bspManager, mapFile.Layout(), path));
}

} // namespace vexlan
