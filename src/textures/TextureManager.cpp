#include "textures/TextureManager.h"

#include <algorithm>
#include <sstream>
#include <thread>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/ResourceFile.h"
#include "format/TagRelations.h"
#include "platform/FileSystem.h"
#include "platform/ThreadPool.h"
#include "textures/BitmapFacts.h"

namespace vexlan {

namespace {
constexpr uint32_t kBitmapTagHeaderSize = 108;
constexpr uint32_t kRecordCountAt = 96;
constexpr uint32_t kRecordsAddressAt = 100;
constexpr int16_t kExternalPixelsFlag = 0x100;
// Decoded bitmaps waiting for their upload, per worker: enough to keep every core busy while
// the uploads go on, few enough that they never pile up in memory.
constexpr size_t kJobsPerWorker = 2;
// Where the path is set is each shell's to add.
const char* const kMissingBitmapsMessage = "Unable to open HaloPC 'bitmaps.map' file.";
} // namespace

CTextureManager::CTextureManager(const CMapFile& map, ILogSink& log, ITextureUploader& uploader)
    : map_(map), log_(log), uploader_(uploader), bitmaps_(bitmapsFile_, log),
      decoder_(decoderLines_) {}

CTextureManager::~CTextureManager() {
    CloseBitmapsMap();
}

bool CTextureManager::TryOpenBitmaps(const std::string& path) const {
    if (path.empty() || !bitmapsFile_.OpenReadOnly(path))
        return false;
    bitmaps_.Attach();
    return true;
}

bool CTextureManager::OpenBitmapsQuietly() const {
    for (const std::string& path : bitmapsCandidates_) {
        if (TryOpenBitmaps(path))
            return true;
    }
    return false;
}

Outcome CTextureManager::OpenBitmapsMap(const std::string& configuredPath,
                                        const std::string& firstFolder) {
    bitmapsCandidates_.clear();
    if (!firstFolder.empty())
        bitmapsCandidates_.push_back(JoinPath(firstFolder, "bitmaps.map"));
    bitmapsCandidates_.push_back(configuredPath);
    bitmapsCandidates_.push_back(JoinPath(DirectoryOf(map_.Path()), "bitmaps.map"));
    bitmapsInUse_.clear();
    for (const std::string& path : bitmapsCandidates_) {
        if (TryOpenBitmaps(path)) {
            bitmapsInUse_ = path;
            break;
        }
    }
    // A re-release map keeps its pixels itself; bitmaps.map is needed only for records that
    // name it, which then say so when they are decoded.
    if (map_.Layout() == MapLayout::Pc && !map_.IsReRelease() && bitmapsInUse_.empty())
        return Outcome::Failed(Notice(OutcomeKind::MissingBitmaps)
                                   .About("bitmaps.map")
                                   .Saying(kMissingBitmapsMessage));
    return Outcome::Ok();
}

void CTextureManager::AddBitmap(const std::string& name, const TagEntry& tag, int tagIndex) {
    if (entries_.size() < kTextureEntryLimit) {
        TextureEntry& entry = entries_.emplace_back();
        entry.id = tag.id;
        entry.tagIndex = tagIndex;
        entry.name = name.substr(0, 127);
        if (tag.external)
            ReadExternalRecords(entry, tag.resourceIndex);
        else
            ReadRecords(entry, tag.metaOffset);
        entry.bitmapCount = static_cast<int32_t>(entry.RecordCount());
        if (entries_.size() < kTextureEntryLimit)
            return;
    }
    log_.Print("Bitmap list overrun...\n", Tone::Failure);
}

void CTextureManager::ReadRecords(TextureEntry& entry, uint32_t metaOffset) {
    uint8_t header[kBitmapTagHeaderSize];
    const CMapReader& reader = map_.Reader();
    if (!reader.Read(metaOffset, header, sizeof header))
        reader.ReportSkipped("bitmap tag header", metaOffset, 1, kBitmapTagHeaderSize);
    reader.ReadBlock(LoadAt<uint32_t>(header, kRecordsAddressAt) - map_.Magic(),
                     LoadAt<int32_t>(header, kRecordCountAt), kBitmapRecordSize, entry.records,
                     "bitmap records");
}

// An external tag's header and records are its resource in bitmaps.map, and the records' address
// counts from the resource's start. What does not lie inside the resource is left out whole.
void CTextureManager::ReadExternalRecords(TextureEntry& entry, uint32_t resourceIndex) {
    if (!bitmaps_.IsOpen())
        return; // the missing bitmaps.map has been reported already
    const std::string what = "bitmap " + entry.name;
    ResourceSpan span;
    const Outcome located =
        LocateResource(bitmaps_, ResourceType::Bitmaps, resourceIndex, what, span);
    if (!located) {
        log_.Print(located.Told().log, located.Told().tone);
        return;
    }
    uint8_t header[kBitmapTagHeaderSize];
    if (!span.Holds(0, sizeof header) || !bitmaps_.Read(span.offset, header, sizeof header)) {
        log_.Print(Format("Skipped %s: resource %u holds %llu bytes, too few for a bitmap tag.\n",
                          what.c_str(), resourceIndex, static_cast<unsigned long long>(span.size)),
                   Tone::Failure);
        return;
    }
    const uint32_t recordsAt = LoadAt<uint32_t>(header, kRecordsAddressAt);
    const int32_t count = LoadAt<int32_t>(header, kRecordCountAt);
    if (count < 0 || static_cast<uint64_t>(count) > span.size / kBitmapRecordSize ||
        !span.Holds(recordsAt, static_cast<uint64_t>(count) * kBitmapRecordSize)) {
        log_.Print(Format("Skipped %s: its %d bitmap records at 0x%08X lie outside resource %u.\n",
                          what.c_str(), count, recordsAt, resourceIndex),
                   Tone::Failure);
        return;
    }
    bitmaps_.ReadBlock(span.offset + recordsAt, count, kBitmapRecordSize, entry.records,
                       "bitmap records");
}

void CTextureManager::GenerateTextureNames() {
    names_ = uploader_.GenerateNames(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i)
        entries_[i].textureName = names_[i];
}

unsigned CTextureManager::DefaultDecodeWorkers() {
    return std::max(1u, std::thread::hardware_concurrency());
}

bool CTextureManager::UsedWithImage(const TextureEntry& entry) const {
    return usage_.Of(entry.tagIndex) == BitmapUse::Shader && entry.RecordCount() > 0;
}

// Bitmaps are decoded on every core, in entry order, a few ahead of the uploads; the uploads
// (and so every GL call) and the log lines stay on this thread, in entry order. The first entry
// that a check refuses stops the decoding ahead: it and every later one are read and decoded
// here, exactly as one thread does, so the log and the reader's budget see the same sequence
// either way.
void CTextureManager::LoadTextures(const CBitmapUsage& usage) {
    usage_ = usage;
    // Without bitmaps.map a PC map has no pixels at all; a Custom Edition map still has those
    // kept in the map itself.
    if (map_.Layout() == MapLayout::Pc && !map_.PixelsInMap() && !bitmapsFile_.IsOpen())
        return;
    std::optional<CThreadPool> pool;
    if (decodeWorkers_ > 0)
        pool.emplace(decodeWorkers_);
    const size_t window = kJobsPerWorker * decodeWorkers_;
    std::deque<DecodeJob> jobs;
    size_t next = 0;
    bool ahead = pool.has_value();
    // Block-compressed bitmaps the driver takes as stored need no decoding.
    std::vector<std::vector<BlockLevel>> stored(entries_.size());
    const bool dxt = uploader_.TakesBlocks(bitmapformat::kDxt1);
    const bool bc7 = uploader_.TakesBlocks(bitmapformat::kBc7);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const int format = entries_[i].RecordCount() > 0 ? entries_[i].Record(0).format : -1;
        if (UsedWithImage(entries_[i]) && (format == bitmapformat::kBc7 ? bc7 : dxt))
            stored[i] = StoredLevels(entries_[i]);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        for (; ahead && next < entries_.size() && jobs.size() < window; ++next) {
            if (!UsedWithImage(entries_[next]) || !stored[next].empty())
                continue;
            auto job = StartDecode(*pool, entries_[next]);
            if (!job) {
                ahead = false;
                break;
            }
            jobs.push_back({next, std::move(*job)});
        }
        const TextureEntry& entry = entries_[i];
        log_.Print(Format("Loading bitmap %s\n", entry.name.c_str()), Tone::Detail);
        if (!UsedWithImage(entry))
            continue;
        uploader_.Bind(entry.textureName);
        if (!stored[i].empty()) {
            uploader_.UploadBlocks(entry.Record(0).format, stored[i]);
            continue;
        }
        if (jobs.empty() || jobs.front().entry != i) {
            UploadBitmap(entry, 0);
            continue;
        }
        const DecodeResult decoded = jobs.front().result.get();
        jobs.pop_front();
        decoder_.Errors() << decoded.errors;
        uploader_.Upload(decoded.bitmap.width, decoded.bitmap.height, decoded.bitmap.pixels.data());
    }
}

// Lightmap pages are few and small (16-bit, a few hundred texels a side): they are decoded here,
// in entry and record order.
void CTextureManager::LoadLightmaps() {
    if (map_.Layout() == MapLayout::Pc && !map_.PixelsInMap() && !bitmapsFile_.IsOpen())
        return;
    lightmapNames_.assign(entries_.size(), {});
    for (size_t i = 0; i < entries_.size(); ++i) {
        const TextureEntry& entry = entries_[i];
        if (usage_.Of(entry.tagIndex) != BitmapUse::Lightmap || entry.RecordCount() == 0)
            continue;
        std::vector<uint32_t> names = uploader_.GenerateNames(entry.RecordCount());
        for (size_t r = 0; r < names.size(); ++r) {
            const auto decoded = entry.Record(r).type == 0 ? ReadAndDecode(entry, r) : std::nullopt;
            if (!decoded) {
                uploader_.DeleteNames({names[r]});
                names[r] = 0;
                continue;
            }
            uploader_.Bind(names[r]);
            uploader_.Upload(decoded->width, decoded->height, decoded->pixels.data());
        }
        lightmapNames_[i] = std::move(names);
    }
}

bool CTextureManager::HasLightmap(size_t index, size_t record) const {
    return index < lightmapNames_.size() && record < lightmapNames_[index].size() &&
           lightmapNames_[index][record] != 0;
}

bool CTextureManager::BindLightmap(size_t index, size_t record) const {
    if (!HasLightmap(index, record))
        return false;
    uploader_.Bind(lightmapNames_[index][record]);
    return true;
}

// Starts decoding record 0 of `entry` on the pool, reading its pixels straight from the mapped
// file; nothing when a check refuses the record or its pixels are not mapped: such an entry (and
// every later one) takes the one-thread way, which reports what it has to.
std::optional<std::future<CTextureManager::DecodeResult>>
CTextureManager::StartDecode(CThreadPool& pool, const TextureEntry& entry) {
    const BitmapDataRecord record = entry.Record(0);
    if (record.pixelSize <= 0 || record.width < 0 || record.height < 0)
        return std::nullopt;
    const uint64_t pixels = static_cast<uint64_t>(record.DecodedWidth()) *
                            static_cast<uint64_t>(record.DecodedHeight());
    if (pixels > 2 * static_cast<uint64_t>(record.pixelSize) + 16)
        return std::nullopt;
    const size_t size = static_cast<size_t>(record.pixelSize);
    const CMapReader& source = PixelSource(record);
    if (!source.IsOpen())
        return std::nullopt;
    const uint8_t* data = source.ViewQuietly(static_cast<uint32_t>(record.pixelOffset), size);
    if (data == nullptr)
        return std::nullopt;
    const MapLayout layout = map_.Layout();
    return pool.Run([record, layout, data, size, pixels] {
        std::ostringstream errors;
        const CBitmapDecoder decoder(errors);
        DecodeResult result{
            {record.DecodedWidth(), record.DecodedHeight(), std::vector<uint32_t>(pixels, 0)}, {}};
        decoder.DecodeBitmap(record, layout, data, size, result.bitmap.pixels.data());
        result.errors = errors.str();
        return result;
    });
}

// The stored levels of record 0 when it is a block-compressed (DXT, BC7) image whose pixels hold
// at least its level 0 (the same checks as decoding it, so nothing reaches the driver that the
// decoder would refuse); then each smaller level the pixels hold whole, down to 1 x 1. Block data
// is never swizzled, in Xbox maps too. Empty when the bitmap must be decoded.
std::vector<BlockLevel> CTextureManager::StoredLevels(const TextureEntry& entry) const {
    const BitmapDataRecord record = entry.Record(0);
    const int format = record.format;
    if (record.type != 0 || BlockBytes(format) == 0)
        return {};
    if (record.pixelSize <= 0 || record.width < 0 || record.height < 0)
        return {};
    const uint64_t pixels = static_cast<uint64_t>(record.DecodedWidth()) *
                            static_cast<uint64_t>(record.DecodedHeight());
    if (pixels > 2 * static_cast<uint64_t>(record.pixelSize) + 16)
        return {};
    const CMapReader& source = PixelSource(record);
    const size_t size = static_cast<size_t>(record.pixelSize);
    const uint8_t* data = source.IsOpen()
                              ? source.ViewQuietly(static_cast<uint32_t>(record.pixelOffset), size)
                              : nullptr;
    if (data == nullptr)
        return {};
    const size_t blockBytes = BlockBytes(format);
    std::vector<BlockLevel> levels;
    size_t used = 0;
    for (int width = record.DecodedWidth(), height = record.DecodedHeight();;
         width = std::max(1, width / 2), height = std::max(1, height / 2)) {
        const size_t bytes = static_cast<size_t>((width + 3) / 4) *
                             static_cast<size_t>((height + 3) / 4) * blockBytes;
        if (bytes > size - used)
            break;
        levels.push_back({width, height, data + used, bytes});
        used += bytes;
        if (width == 1 && height == 1)
            break;
    }
    return levels;
}

// A Custom Edition or re-release record says where its pixels are: flag 0x100 for bitmaps.map,
// else the map.
const CMapReader& CTextureManager::PixelSource(const BitmapDataRecord& record) const {
    if (map_.Layout() == MapLayout::Pc && map_.PixelsInMap())
        return (record.flags & kExternalPixelsFlag) != 0 ? bitmaps_ : map_.Reader();
    return map_.Layout() == MapLayout::Pc ? bitmaps_ : map_.Reader();
}

std::optional<DecodedBitmap> CTextureManager::Decode(size_t index, size_t record) const {
    return DecodeReopening(index, record, nullptr);
}

std::optional<DecodedBitmap> CTextureManager::Decode(size_t index, size_t record,
                                                     std::string& why) const {
    if (record < entries_[index].RecordCount() && entries_[index].Record(record).type != 0) {
        why = "bitmaps of type " + BitmapTypeName(entries_[index].Record(record).type) +
              " are not decoded";
        return std::nullopt;
    }
    return DecodeReopening(index, record, &why);
}

std::optional<DecodedBitmap> CTextureManager::DecodeReopening(size_t index, size_t record,
                                                              std::string* why) const {
    // After an open, bitmaps.map is closed again; a later look at one bitmap reopens it briefly.
    const bool reopened =
        map_.Layout() == MapLayout::Pc && !bitmapsFile_.IsOpen() && OpenBitmapsQuietly();
    auto decoded = ReadAndDecode(entries_[index], record, why);
    if (reopened)
        CloseBitmapsMap();
    return decoded;
}

std::string CTextureManager::PixelSourceName(const BitmapDataRecord& record) const {
    return &PixelSource(record) == &bitmaps_ ? "bitmaps.map" : "the map";
}

std::optional<DecodedBitmap> CTextureManager::ReadAndDecode(const TextureEntry& entry,
                                                            size_t recordIndex,
                                                            std::string* why) const {
    auto refuse = [why](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        return std::nullopt;
    };
    if (recordIndex >= entry.RecordCount())
        return refuse("the tag has no bitmap " + std::to_string(recordIndex));
    const BitmapDataRecord record = entry.Record(recordIndex);
    const CMapReader& source = PixelSource(record);
    if (!source.IsOpen())
        return refuse(PixelSourceName(record) + " that holds its pixels is not open");
    if (record.pixelSize <= 0 || record.width < 0 || record.height < 0)
        return refuse(Format("its record says %d x %d pixels in %d bytes", record.width,
                             record.height, record.pixelSize));
    // No real image has more pixels than twice its bytes (DXT1 packs 16 pixels in 8 bytes), so
    // larger sizes are broken records that must not make us allocate without bound.
    const uint64_t pixels = static_cast<uint64_t>(record.DecodedWidth()) *
                            static_cast<uint64_t>(record.DecodedHeight());
    if (pixels > 2 * static_cast<uint64_t>(record.pixelSize) + 16) {
        log_.Skipped(Format("Skipped bitmap %s: %d x %d pixels cannot come from %d bytes.\n",
                            entry.name.c_str(), record.width, record.height, record.pixelSize));
        return refuse(Format("%d x %d pixels cannot come from %d bytes", record.width,
                             record.height, record.pixelSize));
    }
    std::vector<uint8_t> data;
    if (!source.ReadBlock(static_cast<uint32_t>(record.pixelOffset), record.pixelSize, 1, data,
                          "bitmap pixel data"))
        return refuse(Format("its %d bytes of pixels at 0x%08X lie outside ", record.pixelSize,
                             static_cast<uint32_t>(record.pixelOffset)) +
                      PixelSourceName(record));
    DecodedBitmap decoded{record.DecodedWidth(), record.DecodedHeight(),
                          std::vector<uint32_t>(pixels, 0)};
    decoder_.DecodeBitmap(record, map_.Layout(), data.data(), data.size(), decoded.pixels.data());
    return decoded;
}

void CTextureManager::UploadBitmap(const TextureEntry& entry, size_t record) {
    if (const auto decoded = ReadAndDecode(entry, record))
        uploader_.Upload(decoded->width, decoded->height, decoded->pixels.data());
}

void CTextureManager::CloseBitmapsMap() const {
    bitmapsFile_.Close();
    bitmaps_.Detach();
}

void CTextureManager::Bind(uint32_t textureIndex) const {
    if (textureIndex < entries_.size())
        uploader_.Bind(entries_[textureIndex].textureName);
}

std::string CTextureManager::TakeDecoderLines() {
    std::string lines = decoderLines_.str();
    decoderLines_.str({});
    return lines;
}

void CTextureManager::Unload() {
    if (!names_.empty())
        uploader_.DeleteNames(names_);
    names_.clear();
    for (const std::vector<uint32_t>& names : lightmapNames_) {
        std::vector<uint32_t> uploaded;
        for (uint32_t name : names) {
            if (name != 0)
                uploaded.push_back(name);
        }
        if (!uploaded.empty())
            uploader_.DeleteNames(uploaded);
    }
    lightmapNames_.clear();
    entries_.clear();
    bitmapsInUse_.clear();
}

} // namespace vexlan
