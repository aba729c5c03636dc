#include "textures/TextureManager.h"

#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "format/TagRelations.h"
#include "platform/FileSystem.h"

namespace vexlan {

namespace {
constexpr uint32_t kBitmapTagHeaderSize = 108;
const char* const kMissingBitmapsMessage =
    "Unable to open HaloPC 'bitmaps.map' file.\r\nPlease check Tools->Options... and make sure the "
    "path is set correctly.";
} // namespace

CTextureManager::CTextureManager(const CMapFile& map, ILogSink& log, std::ostream& errors,
                                 const CTagRelations& tags, ITextureUploader& uploader)
    : map_(map), log_(log), tags_(tags), uploader_(uploader), bitmaps_(bitmapsFile_, log),
      decoder_(errors) {}

CTextureManager::~CTextureManager() {
    CloseBitmapsMap();
}

bool CTextureManager::TryOpenBitmaps(const std::string& path) {
    if (path.empty() || !bitmapsFile_.OpenReadOnly(path))
        return false;
    bitmaps_.Attach();
    bitmapsInUse_ = path;
    return true;
}

bool CTextureManager::OpenBitmapsQuietly() {
    for (const std::string& path : bitmapsCandidates_) {
        if (TryOpenBitmaps(path))
            return true;
    }
    return false;
}

Status CTextureManager::OpenBitmapsMap(const std::string& configuredPath,
                                       const std::string& firstFolder) {
    bitmapsCandidates_.clear();
    if (!firstFolder.empty())
        bitmapsCandidates_.push_back(JoinPath(firstFolder, "bitmaps.map"));
    bitmapsCandidates_.push_back(configuredPath);
    bitmapsCandidates_.push_back(JoinPath(DirectoryOf(map_.Path()), "bitmaps.map"));
    bitmapsInUse_.clear();
    skipped_ = 0;
    if (map_.Layout() == MapLayout::Pc && !OpenBitmapsQuietly())
        return Status::Failed({}, kRed, kMissingBitmapsMessage);
    return Status::Ok();
}

void CTextureManager::AddBitmap(const std::string& name, uint32_t, uint32_t metaOffset, TagId id) {
    if (entries_.size() < kTextureEntryLimit) {
        TextureEntry& entry = entries_.emplace_back();
        uint8_t header[kBitmapTagHeaderSize];
        const CMapReader& reader = map_.Reader();
        if (!reader.Read(metaOffset, header, sizeof header))
            reader.ReportSkipped("bitmap tag header", metaOffset, 1, kBitmapTagHeaderSize);
        reader.ReadBlock(LoadAt<uint32_t>(header, 100) - map_.Magic(), LoadAt<int32_t>(header, 96),
                         kBitmapRecordSize, entry.records, "bitmap records");
        entry.bitmapCount = static_cast<int32_t>(entry.RecordCount());
        entry.id = id;
        entry.name = name.substr(0, 127);
        if (entries_.size() < kTextureEntryLimit)
            return;
    }
    log_.Print("Bitmap list overrun...\n", kRed);
}

void CTextureManager::GenerateTextureNames() {
    names_ = uploader_.GenerateNames(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].textureName = names_[i];
}

uint32_t CTextureManager::BitmapUse(size_t index) const {
    return tags_.BitmapUse(entries_[index].id);
}

void CTextureManager::LoadTextures() {
    if (map_.Layout() == MapLayout::Pc && !bitmapsFile_.IsOpen())
        return;
    for (const TextureEntry& entry : entries_) {
        log_.Print(Format("Loading bitmap %s\n", entry.name.c_str()), kGrey);
        if (tags_.BitmapUse(entry.id) != bitmapuse::kShader || entry.RecordCount() == 0)
            continue;
        uploader_.Bind(entry.textureName);
        UploadBitmap(entry, 0);
    }
}

const CMapReader& CTextureManager::PixelSource() const {
    return map_.Layout() == MapLayout::Pc ? bitmaps_ : map_.Reader();
}

std::optional<DecodedBitmap> CTextureManager::Decode(size_t index, size_t record) {
    // After an open, bitmaps.map is closed again; a later look at one bitmap reopens it briefly.
    const bool reopen = map_.Layout() == MapLayout::Pc && !bitmapsFile_.IsOpen();
    if (reopen && !OpenBitmapsQuietly())
        return std::nullopt;
    auto decoded = ReadAndDecode(entries_[index], record);
    if (reopen)
        CloseBitmapsMap();
    return decoded;
}

std::optional<DecodedBitmap> CTextureManager::ReadAndDecode(const TextureEntry& entry,
                                                            size_t recordIndex) {
    if (recordIndex >= entry.RecordCount())
        return std::nullopt;
    const BitmapDataRecord record = entry.Record(recordIndex);
    if (record.pixelSize <= 0 || record.width < 0 || record.height < 0)
        return std::nullopt;
    // No real image has more pixels than twice its bytes (DXT1 packs 16 pixels in 8 bytes), so
    // larger sizes are broken records that must not make us allocate without bound.
    const uint64_t pixels = static_cast<uint64_t>(record.DecodedWidth()) *
                            static_cast<uint64_t>(record.DecodedHeight());
    if (pixels > 2 * static_cast<uint64_t>(record.pixelSize) + 16) {
        ++skipped_;
        log_.Print(Format("Skipped bitmap %s: %d x %d pixels cannot come from %d bytes.\n",
                          entry.name.c_str(), record.width, record.height, record.pixelSize),
                   kRed);
        return std::nullopt;
    }
    std::vector<uint8_t> data;
    if (!PixelSource().ReadBlock(static_cast<uint32_t>(record.pixelOffset), record.pixelSize, 1,
                                 data, "bitmap pixel data"))
        return std::nullopt;
    DecodedBitmap decoded{record.DecodedWidth(), record.DecodedHeight(),
                          std::vector<uint32_t>(pixels, 0)};
    decoder_.DecodeBitmap(record, map_.Layout(), data.data(), data.size(), decoded.pixels.data());
    return decoded;
}

void CTextureManager::UploadBitmap(const TextureEntry& entry, size_t record) {
    if (const auto decoded = ReadAndDecode(entry, record))
        uploader_.Upload(decoded->width, decoded->height, decoded->pixels.data());
}

void CTextureManager::CloseBitmapsMap() {
    bitmapsFile_.Close();
    bitmaps_.Detach();
}

void CTextureManager::Bind(uint32_t textureIndex) {
    if (textureIndex < entries_.size())
        uploader_.Bind(entries_[textureIndex].textureName);
}

void CTextureManager::Unload() {
    if (!names_.empty())
        uploader_.DeleteNames(names_);
    names_.clear();
    entries_.clear();
    bitmapsInUse_.clear();
}

} // namespace vexlan
