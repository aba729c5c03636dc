#include "format/MapConversion.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "platform/ReplacementFile.h"
#include "platform/SeekableFile.h"

namespace vexlan {

namespace {

// zlib cannot expand data more than about 1032 times; a header announcing more is not the
// header of a compressed map, and must not make us create a file of that size.
constexpr uint64_t kMaxExpansion = 1032;

const char* const kExpandFailedLog =
    "Could not expand cache.tmp.\r\nThere may not be enough hard drive space.\n";
const char* const kExpandFailedBox =
    "Could not expand cache.tmp.  There may not be enough hard drive space.\n";
const char* const kCreateFailedLog =
    "Could not create output file.\r\nThere may not be enough hard drive space.\n";
const char* const kCreateFailedBox =
    "Could not create output file.  There may not be enough hard drive space.\n";

struct ResultText {
    int code;
    const char* log;
    const char* box;
};

Status ExpandFailed() {
    return Status::Failed(kExpandFailedLog, kBlue, kExpandFailedBox);
}
constexpr ResultText kDecompressResults[] = {
    {Z_DATA_ERROR, "Failed to decompress - the file was corrupt.\n",
     "Failed to decompress - the file was corrupt."},
    {Z_MEM_ERROR, "Failed to decompress - not enough memory.\n",
     "Failed to decompress - not enough memory."},
    {Z_BUF_ERROR, "Failed to decompress - output buffer was not large enough.\n",
     "Failed to decompress - output buffer was not large enough."},
};

// zlib's uncompress into `out` from `at`, at most `capacity` bytes, with the same results, but
// through a small buffer: writing into a file mapping costs a fault per page on this platform,
// which doubled the time of a conversion.
int InflateInto(const uint8_t* source, uint64_t length, uint64_t capacity, CSeekableFile& out,
                uint64_t at) {
    if (length > UINT32_MAX)
        return Z_DATA_ERROR;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Z_MEM_ERROR;
    stream.next_in = const_cast<uint8_t*>(source);
    stream.avail_in = static_cast<uInt>(length);
    std::vector<uint8_t> chunk(1u << 20);
    uint64_t written = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        const uint64_t room = std::min<uint64_t>(chunk.size(), capacity - written);
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(room);
        const int status = room == 0 ? Z_BUF_ERROR : inflate(&stream, Z_NO_FLUSH);
        const uint64_t produced = room - stream.avail_out;
        if (produced > 0 && !out.WriteAt(at + written, chunk.data(), produced))
            result = Z_ERRNO;
        written += produced;
        if (status == Z_STREAM_END)
            break;
        if (status == Z_NEED_DICT || status == Z_DATA_ERROR)
            result = Z_DATA_ERROR;
        else if (status == Z_MEM_ERROR)
            result = Z_MEM_ERROR;
        else if (status == Z_BUF_ERROR) // no room left, or the input ended before the stream did
            result = written == capacity ? Z_BUF_ERROR : Z_DATA_ERROR;
    }
    inflateEnd(&stream);
    return result;
}

} // namespace

Status DecompressMap(const std::string& path, const std::string& target, const CMapFile& open,
                     ILogSink& log, IWaitCursor& wait) {
    log.Print(Format("Decompressing %s\n", path.c_str()), kBlue);
    log.Print("Please wait...\n", kBlue);
    log.Flush();

    CMappedFile source;
    if (!source.OpenReadOnly(path))
        return Status::Failed(Format("Could not open %s.\n", path.c_str()), kRed);
    const bool wellFormed = source.Size() >= kHeaderSize;
    const uint64_t announced =
        wellFormed ? LoadAt<uint32_t>(source.Data(), kHeaderDecompressedLength) : 0;
    const bool plausible = wellFormed && announced <= kMaxExpansion * source.Size() + kHeaderSize;
    // Replacing the file that is open (or the one being read) would destroy it while in use.
    const bool inUse =
        (open.IsOpen() && IsSameFile(target, open.Path())) || IsSameFile(target, path);
    // Written beside the target and moved over it when complete: another Vexlan that has the
    // old file open and mapped keeps it whole instead of faulting on a truncated mapping.
    CReplacementFile replacement(target);
    CSeekableFile& output = replacement.File();
    const uint64_t outputLength = (plausible ? announced : 0) + kHeaderSize;
    if (inUse || !replacement.Create() || !output.Reserve(outputLength))
        return ExpandFailed();

    int result = Z_DATA_ERROR;
    {
        CWaitScope waiting(wait);
        if (plausible && output.WriteAt(0, source.Data(), kHeaderSize))
            result = InflateInto(source.Data() + kHeaderSize, source.Size() - kHeaderSize,
                                 announced, output, kHeaderSize);
    }
    if (result == Z_ERRNO) // the blocks were reserved, so this is the disk failing
        return ExpandFailed();
    if (source.Damaged()) // cut short while it was read: what was inflated is not the map
        return Status::Failed(
            Format("Failed to decompress - %s was cut short on disk while it was read.\n",
                   path.c_str()),
            kRed, "Failed to decompress - the file was cut short on disk while it was read.");
    for (const ResultText& text : kDecompressResults) {
        if (text.code == result)
            return Status::Failed(text.log, kRed, text.box);
    }
    source.Close();
    if (result != Z_OK)
        return Status::Quiet();
    if (!replacement.Commit())
        return ExpandFailed();
    return Status::Done("Decompression complete.\n", kBlue,
                        "Successfully decompressed the Halo map file.");
}

Status CompressMap(const CMapFile& map, const std::string& path, ILogSink& log, IWaitCursor& wait) {
    if (!map.IsLoaded() || !map.IsOpen())
        return Status::Failed("Could not compress: no map is open.\n", kRed,
                              "Could not compress: no map is open.");
    log.Print(Format("Saving to compressed file %s\n", path.c_str()), kBlue);
    log.Print(Format("Compressing %s\n", map.Path().c_str()), kBlue);
    log.Print("Please wait...\n", kBlue);
    log.Flush();

    // The open map stays open: it is only read here, through a mapping of its own.
    CMappedFile source;
    if (!source.OpenReadOnly(map.Path()) || source.Size() < kHeaderSize)
        return Status::Failed(Format("Could not read %s.\n", map.Path().c_str()), kRed);
    const uint64_t capacity = source.Size() - kHeaderSize;
    CMappedFile output;
    if (IsSameFile(path, map.Path()) || !output.CreateReadWrite(path, capacity + kHeaderSize))
        return Status::Failed(kCreateFailedLog, kBlue, kCreateFailedBox);

    int result = Z_OK;
    uLongf written = static_cast<uLongf>(capacity);
    {
        CWaitScope waiting(wait);
        std::copy(map.Header().begin(), map.Header().end(), output.MutableData());
        // Never read past the map itself, whatever its header announces.
        const uint64_t announced = LoadAt<uint32_t>(source.Data(), kHeaderDecompressedLength);
        const uint64_t end = std::clamp<uint64_t>(announced, kHeaderSize, source.Size());
        result = compress(output.MutableData() + kHeaderSize, &written, source.Data() + kHeaderSize,
                          static_cast<uLong>(end - kHeaderSize));
        if (result != Z_OK)
            written = static_cast<uLongf>(capacity);
    }
    output.Unmap();
    if (source.Damaged()) // cut short while it was read: the output holds zeros for the rest
        result = Z_DATA_ERROR;
    const uint64_t n = written + uint64_t{kHeaderSize};
    if (!output.SetLength(n - n % kHeaderSize + kHeaderSize) && result == Z_OK)
        result = Z_ERRNO;
    if (result != Z_OK)
        return Status::Failed(Format("Compress returned %i!\n", result), kRed,
                              "Compress Map Failed.");
    return Status::Ok();
}

} // namespace vexlan
