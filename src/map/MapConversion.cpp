// Compressed maps: the 2048-byte header stays readable, everything after it is one zlib stream.
#include <algorithm>
#include <vector>
#include <zlib.h>

#include "common/Bytes.h"
#include "common/Colours.h"
#include "common/Format.h"
#include "map/MapFile.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "platform/ReplacementFile.h"
#include "platform/SeekableFile.h"
#include "platform/UserFolders.h"

namespace vexlan {

namespace {

// zlib cannot expand data more than about 1032 times; a header announcing more is not the
// header of a compressed map, and must not make us create a file of that size.
constexpr uint64_t kMaxExpansion = 1032;

const char* const kExpandFailedLog = "Could not expand cache.tmp.\r\nThere may not be enough hard drive space.\n";
const char* const kExpandFailedBox = "Could not expand cache.tmp.  There may not be enough hard drive space.\n";
const char* const kCreateFailedLog = "Could not create output file.\r\nThere may not be enough hard drive space.\n";
const char* const kCreateFailedBox = "Could not create output file.  There may not be enough hard drive space.\n";

struct ResultText {
    int code;
    const char* log;
    const char* box;
};
constexpr ResultText kDecompressResults[] = {
    {Z_DATA_ERROR, "Failed to decompress - the file was corrupt.\n", "Failed to decompress - the file was corrupt."},
    {Z_MEM_ERROR, "Failed to decompress - not enough memory.\n", "Failed to decompress - not enough memory."},
    {Z_BUF_ERROR, "Failed to decompress - output buffer was not large enough.\n",
     "Failed to decompress - output buffer was not large enough."},
};

// zlib's uncompress into `out` from `at`, at most `capacity` bytes, with the same results, but
// through a small buffer: writing into a file mapping costs a fault per page on this platform,
// which doubled the time of a conversion.
int InflateInto(const uint8_t* source, uint64_t length, uint64_t capacity, CSeekableFile& out, uint64_t at) {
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

bool CMapFile::Decompress(const std::string& path) {
    // The installed program's working folder is made when it is first needed.
    CreateDirectories(StartDirectory());
    return DecompressTo(path, JoinPath(StartDirectory(), "cache.tmp"));
}

bool CMapFile::DecompressTo(const std::string& path, const std::string& target) {
    links_.log.Print(Format("Decompressing %s\n", path.c_str()), kBlue);
    links_.log.Print("Please wait...\n", kBlue);
    links_.log.Flush();

    CMappedFile source;
    if (!source.OpenReadOnly(path)) {
        links_.log.Print(Format("Could not open %s.\n", path.c_str()), kRed);
        return false;
    }
    const bool wellFormed = source.Size() >= kHeaderSize;
    const uint64_t announced = wellFormed ? LoadAt<uint32_t>(source.Data(), kHeaderDecompressedLength) : 0;
    const bool plausible = wellFormed && announced <= kMaxExpansion * source.Size() + kHeaderSize;
    // Replacing the file that is open (or the one being read) would destroy it while in use.
    const bool inUse = (file_.IsOpen() && IsSameFile(target, path_)) || IsSameFile(target, path);
    // Written beside the target and moved over it when complete: another Vexlan that has the
    // old file open and mapped keeps it whole instead of faulting on a truncated mapping.
    CReplacementFile replacement(target);
    CSeekableFile& output = replacement.File();
    const uint64_t outputLength = (plausible ? announced : 0) + kHeaderSize;
    if (inUse || !replacement.Create() || !output.Reserve(outputLength)) {
        links_.log.Print(kExpandFailedLog, kBlue);
        links_.messages.ShowMessage(kExpandFailedBox);
        return false;
    }

    int result = Z_DATA_ERROR;
    {
        CWaitScope wait(links_.wait);
        if (plausible && output.WriteAt(0, source.Data(), kHeaderSize))
            result = InflateInto(source.Data() + kHeaderSize, source.Size() - kHeaderSize, announced, output, kHeaderSize);
    }
    if (result == Z_ERRNO) { // the blocks were reserved, so this is the disk failing
        links_.log.Print(kExpandFailedLog, kBlue);
        links_.messages.ShowMessage(kExpandFailedBox);
        return false;
    }
    for (const ResultText& text : kDecompressResults) {
        if (text.code == result) {
            links_.log.Print(text.log, kRed);
            links_.messages.ShowMessage(text.box);
        }
    }
    source.Close();
    if (result != Z_OK)
        return false;
    if (!replacement.Commit()) {
        links_.log.Print(kExpandFailedLog, kBlue);
        links_.messages.ShowMessage(kExpandFailedBox);
        return false;
    }
    links_.log.Print("Decompression complete.\n", kBlue);
    links_.messages.ShowMessage("Successfully decompressed the Halo map file.");
    return Open(target);
}

bool CMapFile::Compress(const std::string& path) {
    if (!loaded_ || !file_.IsOpen()) {
        links_.log.Print("Could not compress: no map is open.\n", kRed);
        links_.messages.ShowMessage("Could not compress: no map is open.");
        return false;
    }
    links_.log.Print(Format("Saving to compressed file %s\n", path.c_str()), kBlue);
    links_.log.Print(Format("Compressing %s\n", path_.c_str()), kBlue);
    links_.log.Print("Please wait...\n", kBlue);
    links_.log.Flush();

    // The open map stays open: it is only read here, through a mapping of its own.
    CMappedFile source;
    if (!source.OpenReadOnly(path_) || source.Size() < kHeaderSize) {
        links_.log.Print(Format("Could not read %s.\n", path_.c_str()), kRed);
        return false;
    }
    const uint64_t capacity = source.Size() - kHeaderSize;
    CMappedFile output;
    if (IsSameFile(path, path_) || !output.CreateReadWrite(path, capacity + kHeaderSize)) {
        links_.log.Print(kCreateFailedLog, kBlue);
        links_.messages.ShowMessage(kCreateFailedBox);
        return false;
    }

    int result = Z_OK;
    uLongf written = static_cast<uLongf>(capacity);
    {
        CWaitScope wait(links_.wait);
        std::copy(header_.begin(), header_.end(), output.MutableData());
        // Never read past the map itself, whatever its header announces.
        const uint64_t announced = LoadAt<uint32_t>(source.Data(), kHeaderDecompressedLength);
        const uint64_t end = std::clamp<uint64_t>(announced, kHeaderSize, source.Size());
        result = compress(output.MutableData() + kHeaderSize, &written, source.Data() + kHeaderSize,
                          static_cast<uLong>(end - kHeaderSize));
        if (result != Z_OK)
            written = static_cast<uLongf>(capacity);
    }
    output.Unmap();
    const uint64_t n = written + uint64_t{kHeaderSize};
    if (!output.SetLength(n - n % kHeaderSize + kHeaderSize) && result == Z_OK)
        result = Z_ERRNO;
    if (result != Z_OK) {
        links_.log.Print(Format("Compress returned %i!\n", result), kRed);
        links_.messages.ShowMessage("Compress Map Failed.");
    }
    output.Close();
    return result == Z_OK;
}

} // namespace vexlan
