#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <future>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "common/UserPrompts.h"
#include "format/MapFile.h"
#include "format/MapTypes.h"
#include "platform/SeekableFile.h"
#include "textures/BitmapDecoder.h"
#include "textures/BitmapUsage.h"
#include "textures/TextureUploader.h"

namespace vexlan {

inline constexpr size_t kTextureEntryLimit = 1000;

// One listed bitm tag.
struct TextureEntry {
    int32_t bitmapCount = 0;
    std::vector<uint8_t> records; // bitmapCount records of 48 bytes
    uint32_t textureName = 0;
    TagId id = 0;
    int tagIndex = -1;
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

// A map's textures: every bitm tag listed, the bitmaps that shaders use decoded from
// bitmaps.map (PC maps) or the map itself (Xbox maps) and uploaded. Custom Edition maps take each
// bitmap's pixels from where its record says.
class CTextureManager {
public:
    CTextureManager(const CMapFile& map, ILogSink& log, ITextureUploader& uploader);
    ~CTextureManager();

    // Opens bitmaps.map for a PC map: the configured path, then the one beside the map. Fails,
    // with the message the user needs, when neither opens. A map expanded from a compressed one
    // looks beside the compressed file (`firstFolder`) before both.
    Outcome OpenBitmapsMap(const std::string& configuredPath, const std::string& firstFolder = {});
    // The bitmaps.map the open map's textures came from; empty when none was opened.
    const std::string& BitmapsPathInUse() const { return bitmapsInUse_; }
    // Lists one bitm tag; an external one (Custom Edition) is read from its resource in
    // bitmaps.map.
    void AddBitmap(const std::string& name, const TagEntry& tag, int tagIndex);
    void GenerateTextureNames();
    // Uploads the bitmaps that `usage` says shaders use: DXT ones as stored when the uploader
    // takes them so, the others decoded.
    void LoadTextures(const CBitmapUsage& usage);
    // Decodes and uploads every bitmap of the bitm tags `usage` marks as lightmaps, each into a
    // texture of its own.
    void LoadLightmaps();
    // Threads that decode bitmaps while LoadTextures uploads: one per core unless set; 0 decodes
    // each bitmap on the calling thread in its turn.
    void SetDecodeWorkers(unsigned workers) { decodeWorkers_ = workers; }
    void CloseBitmapsMap() const;
    void Bind(uint32_t textureIndex) const;
    // Whether bitmap `record` of lightmap entry `index` was uploaded; binds it when it was.
    bool HasLightmap(size_t index, size_t record) const;
    bool BindLightmap(size_t index, size_t record) const;
    // Gives the GL names back; the textures are gone from then on.
    void Unload();
    // The decoder's lines (standard error) since they were last taken.
    std::string TakeDecoderLines();

    size_t Count() const { return entries_.size(); }
    const TextureEntry& Entry(size_t index) const { return entries_[index]; }
    BitmapUse UseOf(size_t index) const { return usage_.Of(entries_[index].tagIndex); }
    // Reads and decodes bitmap `record` of entry `index`; nothing when it cannot be read.
    std::optional<DecodedBitmap> Decode(size_t index, size_t record) const;
    // The same for showing or exporting one image: nothing, and in `why` the reason for people,
    // also for a record whose type the decoder does not turn into an image (it would be blank).
    std::optional<DecodedBitmap> Decode(size_t index, size_t record, std::string& why) const;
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
    std::vector<BlockLevel> StoredLevels(const TextureEntry& entry) const;
    std::optional<std::future<DecodeResult>> StartDecode(CThreadPool& pool,
                                                         const TextureEntry& entry);
    bool TryOpenBitmaps(const std::string& path) const;
    bool OpenBitmapsQuietly() const;
    void ReadRecords(TextureEntry& entry, uint32_t metaOffset);
    void ReadExternalRecords(TextureEntry& entry, uint32_t resourceIndex);
    std::optional<DecodedBitmap> DecodeReopening(size_t index, size_t record,
                                                 std::string* why) const;
    std::optional<DecodedBitmap> ReadAndDecode(const TextureEntry& entry, size_t record,
                                               std::string* why = nullptr) const;
    void UploadBitmap(const TextureEntry& entry, size_t record);
    const CMapReader& PixelSource(const BitmapDataRecord& record) const;

    const CMapFile& map_;
    ILogSink& log_;
    ITextureUploader& uploader_;
    // Open while the map opens; a later look at one bitmap opens it again for that look only,
    // which changes nothing the textures hold.
    mutable CSeekableFile bitmapsFile_;
    mutable CMapReader bitmaps_;
    std::ostringstream decoderLines_;
    CBitmapDecoder decoder_;
    std::vector<std::string> bitmapsCandidates_;
    std::string bitmapsInUse_;
    std::vector<uint32_t> names_;
    // Per entry, the textures of its bitmaps when it is a lightmap bitm (0: not uploaded).
    std::vector<std::vector<uint32_t>> lightmapNames_;
    std::vector<TextureEntry> entries_;
    CBitmapUsage usage_;
    unsigned decodeWorkers_ = DefaultDecodeWorkers();
    static unsigned DefaultDecodeWorkers();
};

} // namespace vexlan
