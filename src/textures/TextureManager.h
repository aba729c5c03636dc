#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "common/UserPrompts.h"
#include "format/MapFile.h"
#include "format/MapTypes.h"
#include "platform/SeekableFile.h"
#include "textures/BitmapDecoder.h"
#include "textures/TextureUploader.h"

namespace vexlan {

class CTagRelations;

inline constexpr size_t kTextureEntryLimit = 1000;

// One listed bitm tag.
struct TextureEntry {
    int32_t bitmapCount = 0;
    std::vector<uint8_t> records; // bitmapCount records of 48 bytes
    uint32_t textureName = 0;
    TagId id = 0;
    std::string name; // at most 127 characters
    BitmapDataRecord Record(size_t index) const {
        return BitmapDataRecord::FromBytes(records.data() + index * kBitmapRecordSize);
    }
    size_t RecordCount() const { return records.size() / kBitmapRecordSize; }
};

// A decoded level 0 of one bitmap.
struct DecodedBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

class CThreadPool;

// The open map's textures: every bitm tag listed, the bitmaps that shaders use decoded from
// bitmaps.map (PC maps) or the map itself (Xbox maps) and uploaded. Custom Edition maps take each
// bitmap's pixels from where its record says.
class CTextureManager {
public:
    CTextureManager(const CMapFile& map, ILogSink& log, std::ostream& errors,
                    const CTagRelations& tags, ITextureUploader& uploader);
    ~CTextureManager();

    // Opens bitmaps.map for a PC map: the configured path, then the one beside the map. Fails,
    // with the message the user needs, when neither opens. A map expanded from a compressed one
    // looks beside the compressed file (`firstFolder`) before both.
    Status OpenBitmapsMap(const std::string& configuredPath, const std::string& firstFolder = {});
    // The bitmaps.map the open map's textures came from; empty when none was opened.
    const std::string& BitmapsPathInUse() const { return bitmapsInUse_; }
    // Blocks of the map or bitmaps.map skipped while the textures were read.
    int SkippedCount() const { return bitmaps_.SkippedCount() + skipped_; }
    // Lists one bitm tag; an external one (Custom Edition) is read from its resource in
    // bitmaps.map.
    void AddBitmap(const std::string& name, const TagEntry& tag);
    void GenerateTextureNames();
    void LoadTextures();
    // Threads that decode bitmaps while LoadTextures uploads: one per core unless set; 0 decodes
    // each bitmap on the calling thread in its turn.
    void SetDecodeWorkers(unsigned workers) { decodeWorkers_ = workers; }
    void CloseBitmapsMap();
    void Bind(uint32_t textureIndex);
    void Unload();

    // Changes whenever texture names may have changed.
    uint64_t Generation() const { return generation_; }
    size_t Count() const { return entries_.size(); }
    const TextureEntry& Entry(size_t index) const { return entries_[index]; }
    uint32_t BitmapUse(size_t index) const;
    // Reads and decodes bitmap `record` of entry `index`; nothing when it cannot be read.
    std::optional<DecodedBitmap> Decode(size_t index, size_t record);
    // The same for showing or exporting one image: nothing, and in `why` the reason for people,
    // also for a record whose type the decoder does not turn into an image (it would be blank).
    std::optional<DecodedBitmap> Decode(size_t index, size_t record, std::string& why);
    // Where the pixels of a record are read from, for people: "bitmaps.map" or "the map".
    std::string PixelSourceName(const BitmapDataRecord& record) const;
    const CBitmapDecoder& Decoder() const { return decoder_; }

private:
    // A bitmap decoded on a worker, with the decoder's lines, waiting for its entry's turn.
    struct DecodeResult {
        DecodedBitmap bitmap;
        std::string errors;
    };
    struct DecodeJob {
        size_t entry;
        std::future<DecodeResult> result;
    };
    bool UsedWithImage(const TextureEntry& entry) const;
    std::optional<std::future<DecodeResult>> StartDecode(CThreadPool& pool,
                                                         const TextureEntry& entry);
    bool TryOpenBitmaps(const std::string& path);
    bool OpenBitmapsQuietly();
    void ReadRecords(TextureEntry& entry, uint32_t metaOffset);
    void ReadExternalRecords(TextureEntry& entry, uint32_t resourceIndex);
    std::optional<DecodedBitmap> DecodeReopening(size_t index, size_t record, std::string* why);
    std::optional<DecodedBitmap> ReadAndDecode(const TextureEntry& entry, size_t record,
                                               std::string* why = nullptr);
    void UploadBitmap(const TextureEntry& entry, size_t record);
    const CMapReader& PixelSource(const BitmapDataRecord& record) const;

    const CMapFile& map_;
    ILogSink& log_;
    const CTagRelations& tags_;
    ITextureUploader& uploader_;
    CSeekableFile bitmapsFile_;
    CMapReader bitmaps_;
    CBitmapDecoder decoder_;
    std::vector<std::string> bitmapsCandidates_;
    std::string bitmapsInUse_;
    int skipped_ = 0;
    std::vector<uint32_t> names_;
    std::vector<TextureEntry> entries_;
    unsigned decodeWorkers_ = DefaultDecodeWorkers();
    uint64_t generation_ = 0;
    static unsigned DefaultDecodeWorkers();
};

} // namespace vexlan
