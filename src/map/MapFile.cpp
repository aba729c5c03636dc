/*
 * Opens one map file for reading and writing, reads its header and tag index, and then drives the
 * other components through a fixed load order. ReadIndex turns the stored tag array into TagEntry
 * records whose offsets point into the file, by subtracting the address translation value kept in
 * magic_. The open sequence then hands the entries, magic_ and the version to the tag table,
 * textures, models, BSPs and scenario. ReleaseFile and ResetComponents clear this object and those
 * components before each open. SaveChanges writes the scenario back only while a map is loaded.
 */
#include "map/MapFile.h"

#include "bsp/BspManager.h"
#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "map/TagRelations.h"
#include "objects/ModelManager.h"
#include "objects/ObjectLayer.h"
#include "objects/Scenario.h"
#include "textures/TextureManager.h"
#include "view/SceneView.h"

namespace vexlan {

CMapFile::CMapFile(std::string startDirectory, CMapSource& source, const MapFileLinks& links)
    : CMapComponent(std::move(startDirectory)), links_(links), file_(source.file), reader_(source.reader) {}

CMapFile::~CMapFile() { ReleaseFile(); }

// Header fields are read from the copy in header_ that ReadIndex fills, so before the first read
// they come from a zero-filled array.
int32_t CMapFile::Version() const { return LoadAt<int32_t>(header_.data(), kHeaderVersion); }
uint32_t CMapFile::DecompressedLength() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderDecompressedLength);
}
uint32_t CMapFile::TagIndexOffset() const {
    return LoadAt<uint32_t>(header_.data(), kHeaderIndexOffset);
}

bool CMapFile::Open(const std::string& path) {
    magic_ = 0;
    // Releasing first drops the entries and closes any previous map, so a failed open leaves
    // nothing loaded.
    ReleaseFile();
    if (!file_.OpenReadWrite(path)) {
        // Users would otherwise see only the title fall back to "Untitled".
        links_.log.Print(Format("Could not open %s for reading and writing.\n", path.c_str()), kRed);
        return false;
    }
    reader_.Attach();
    links_.log.Print(Format("Opening file: %s\n", path.c_str()), kBlue);
    path_ = path;
    // Components are reset before the index is read, so none keeps data of the previous map even
    // when the new one is rejected.
    ResetComponents();
    if (!ReadIndex()) {
        RejectFile();
        return false;
    }
    loaded_ = true;

    // The tag table gets the entry count and the first entry's id, or 0 when the map has no tags.
    const TagId base = entries_.empty() ? 0 : entries_[0].id;
    links_.tags.Init(static_cast<uint32_t>(entries_.size()), base);
    links_.objects.SetMapVersion(Version());
    links_.bsps.SetSource(magic_);
    links_.perspective.SetMapVersion(Version());
    // Order matters here: bitmaps are registered before LoadTextures reads them, and models are
    // read before the tag relations are compiled. Shaders are resolved against those relations
    // before the scenario loads, and the bitmap source closes only after the textures are loaded.
    RegisterBitmapTags();
    ReportScenerySizes();
    LoadModelTags();
    CompileTagRelations();
    links_.models.ResolveShaders();
    LoadScenario();
    links_.textures.GenerateTextureNames();
    links_.textures.LoadTextures();
    links_.textures.CloseBitmapsMap();
    links_.objects.SetMode(0);
    links_.views.RefreshForMap();
    links_.perspective.ResetCamera();
    links_.views.MapShown();
    return true;
}

void CMapFile::RejectFile() {
    const std::string text =
        Format("%s is not a map file: its header or tag index lies outside the file.", path_.c_str());
    links_.log.Print(text + "\n", kRed);
    links_.messages.ShowMessage(text);
    ReleaseFile();
}

bool CMapFile::ReadIndex() {
    entries_.clear();
    // The fixed header sits at offset 0 and gives the offset of the tag index header, which is
    // read next.
    if (!reader_.Read(0, header_.data(), header_.size()))
        return false;
    uint8_t raw[kIndexHeaderSize];
    if (!reader_.Read(TagIndexOffset(), raw, sizeof raw))
        return false;
    // The tag count is kept signed so that a negative stored value can be rejected below.
    indexHeader_.tagArrayAddress = LoadAt<uint32_t>(raw, 0x00);
    indexHeader_.tagCount = LoadAt<int32_t>(raw, 0x0C);
    indexHeader_.modelDataOffset = LoadAt<uint32_t>(raw, 0x14);
    indexHeader_.modelIndexOffset = LoadAt<uint32_t>(raw, 0x1C);

    const int32_t version = Version();
    // PC maps use their own index header size, so their entries start at a different distance
    // after the index header.
    const uint32_t headerSize = version == mapversion::kPc ? kPcIndexHeaderSize : kIndexHeaderSize;
    const uint32_t entriesOffset = TagIndexOffset() + headerSize;
    // magic_ is the stored address of the tag array minus the array's file offset, and subtracting
    // it from any stored address gives a file offset. For example, array address 0x40440028 with
    // entries at offset 0x00040028 gives magic 0x40400000. A path address of 0x40405000 then maps
    // to offset 0x5000. Other versions keep magic 0.
    if (version == mapversion::kXbox || version == mapversion::kPc)
        magic_ = indexHeader_.tagArrayAddress - entriesOffset;
    // Only Xbox maps store the model block positions as addresses, so only they are translated.
    if (version == mapversion::kXbox) {
        indexHeader_.modelDataOffset -= magic_;
        indexHeader_.modelIndexOffset -= magic_;
    }

    std::vector<uint8_t> raws;
    // The start is computed in 64 bits so the offset plus the header size cannot wrap. FitsRecords
    // checks count times entry size against the file before anything is allocated.
    const uint64_t entriesAt = static_cast<uint64_t>(TagIndexOffset()) + headerSize;
    if (indexHeader_.tagCount < 0 ||
        !reader_.FitsRecords(entriesAt, static_cast<uint64_t>(indexHeader_.tagCount), kTagEntrySize))
        return false;
    raws.resize(static_cast<size_t>(indexHeader_.tagCount) * kTagEntrySize);
    if (!raws.empty() && !reader_.Read(entriesAt, raws.data(), raws.size()))
        return false;

    entries_.resize(static_cast<size_t>(indexHeader_.tagCount));
    names_.assign(entries_.size(), {});
    for (size_t i = 0; i < entries_.size(); ++i) {
        const uint8_t* raw32 = raws.data() + i * kTagEntrySize;
        TagEntry& entry = entries_[i];
        // The class codes are byte-swapped so they compare equal to the tagclass constants.
        entry.classCode = SwapBytes(LoadAt<uint32_t>(raw32, 0x00));
        entry.class2 = SwapBytes(LoadAt<uint32_t>(raw32, 0x04));
        entry.class3 = SwapBytes(LoadAt<uint32_t>(raw32, 0x08));
        entry.id = LoadAt<uint32_t>(raw32, 0x0C);
        entry.pathOffset = LoadAt<uint32_t>(raw32, 0x10) - magic_;
        // A metadata address below magic_ wraps to a value that is negative as int32, and such an
        // entry gets offset 0. For example, stored 0 with magic 0x40400000 gives 0xBFC00000, which
        // becomes 0.
        const uint32_t meta = LoadAt<uint32_t>(raw32, 0x14) - magic_;
        entry.metaOffset = static_cast<int32_t>(meta) < 0 ? 0 : meta;
        uint8_t name[kTagPathBlock];
        // Each name is read as a fixed-size block through ReadPadded and cut at its first zero
        // byte.
        reader_.ReadPadded(entry.pathOffset, name, sizeof name);
        names_[i] = TextUpToZero(name, sizeof name);
    }
    return true;
}

// For example, offsets 0x1000 and 0x1800 give the first tag 0x800 bytes. A last tag at 0x9000 in a
// 0xA000-byte file gets 0x1000, and one starting at or past the end gets 0.
uint32_t CMapFile::MetaSize(size_t index) const {
    if (index + 1 < entries_.size())
        return entries_[index + 1].metaOffset - entries_[index].metaOffset;
    const uint64_t start = entries_[index].metaOffset;
    return start < reader_.Length() ? static_cast<uint32_t>(reader_.Length() - start) : 0;
}

// names_, header_ and indexHeader_ are kept until the next ReadIndex overwrites them.
void CMapFile::ReleaseFile() {
    entries_.clear();
    file_.Close();
    reader_.Detach();
    magic_ = 0;
    loaded_ = false;
}

void CMapFile::ResetComponents() {
    links_.bsps.Reset();
    links_.textures.Unload();
    links_.tags.Reset();
    links_.models.Clear();
    links_.scenario.Clear();
    // Nothing may keep pointing into the cleared tables: the edit mode returns to "None".
    links_.objects.SetMode(0);
}

bool CMapFile::SaveChanges() {
    std::string failure;
    // The error text doubles as the failure flag, so an empty string means every step succeeded.
    // The reader is flushed only after the scenario saved.
    if (!loaded_ || !file_.IsOpen())
        failure = "Could not save changes: no map is open.";
    else if (!links_.scenario.SaveChanges() || !reader_.Flush())
        failure = Format("Could not save changes: writing to %s failed.", path_.c_str());
    if (!failure.empty()) {
        links_.log.Print(failure + "\n", kRed);
        links_.messages.ShowMessage(failure);
        return false;
    }
    links_.messages.ShowMessage("Changes saved.");
    return true;
}

std::string CMapFile::GetTagName(int index) const {
    // Out-of-range indices, negatives included, give an empty name.
    if (index < 0 || static_cast<size_t>(index) >= names_.size())
        return {};
    return names_[static_cast<size_t>(index)];
}

void CMapFile::RegisterBitmapTags() {
    // The bitmap source is opened with magic and version before any bitmap tag is added.
    links_.textures.OpenBitmapsMap(magic_, Version(), path_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].classCode == tagclass::kBitm)
            links_.textures.AddBitmap(names_[i], entries_[i].pathOffset, entries_[i].metaOffset, entries_[i].id);
    }
}

void CMapFile::ReportScenerySizes() {
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Each scenery tag adds one report line with its metadata size in hex.
        if (entries_[i].classCode == tagclass::kScen)
            links_.report << Format("size = %08X   %s\n", MetaSize(i), names_[i].c_str());
    }
}

void CMapFile::LoadModelTags() {
    // The index block sits the model index offset past the data offset, so that offset counts from
    // the start of the model data.
    const uint32_t vertexBase = indexHeader_.modelDataOffset;
    links_.models.SetMapInfo(magic_, vertexBase, vertexBase + indexHeader_.modelIndexOffset);
    for (const TagEntry& entry : entries_) {
        // Each model's slot is recorded in the tag table under its tag id, with separate tables
        // for mode and mod2 tags.
        if (entry.classCode == tagclass::kMode)
            links_.tags.SetXboxModel(entry.id, links_.models.AddXboxModel(entry.id, entry));
        else if (entry.classCode == tagclass::kMod2)
            links_.tags.SetPcModel(entry.id, links_.models.AddPcModel(entry.id, entry));
    }
}

void CMapFile::CompileTagRelations() {
    links_.log.Print("Compiling Tag Relationships...\n", kBlue);
    // Every tag is added before references are scanned, since a reference may point to a later
    // tag.
    for (size_t i = 0; i < entries_.size(); ++i)
        links_.tags.AddTag(static_cast<int>(i), entries_[i], MetaSize(i), names_[i]);
    links_.tags.ScanReferences();
}

void CMapFile::LoadScenario() {
    for (const TagEntry& entry : entries_) {
        if (entry.classCode == tagclass::kScnr) {
            // Each scenario brings its own BSP list, so BSPs and their names start afresh.
            links_.bsps.Reset();
            // Each scenario tag is loaded in index order with the same magic and version.
            links_.scenario.Load(magic_, entry.metaOffset, Version());
        }
    }
}

} // namespace vexlan
