#include "format/MapConversion.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <libdeflate.h>
#include <memory>

#include "common/Bytes.h"
#include "common/Format.h"
#include "format/ChunkedMaps.h"
#include "format/MapKind.h"
#include "format/MapVersionCheck.h"
#include "platform/FileSystem.h"
#include "platform/MappedFile.h"
#include "platform/ReplacementFile.h"
#include "platform/ScratchBuffer.h"
#include "platform/SeekableFile.h"

namespace vexlan {

namespace {

// Results are reported in zlib's codes, which users know from the messages.
enum ZlibResult : int {
    kZOk = 0,
    kZErrno = -1,
    kZDataError = -3,
    kZMemError = -4,
    kZBufError = -5,
};
// libdeflate's level 6 matches zlib's default in size and is several times faster.
constexpr int kCompressionLevel = 6;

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
    OutcomeKind kind;
    const char* log;
    const char* box;
};

Outcome ExpandFailed(const std::string& target) {
    return Outcome::Failed(Notice(OutcomeKind::IoFailure)
                               .About(target)
                               .Saying(kExpandFailedBox)
                               .Logging(kExpandFailedLog));
}
constexpr ResultText kDecompressResults[] = {
    {kZDataError, OutcomeKind::Damaged, "Failed to decompress - the file was corrupt.\n",
     "Failed to decompress - the file was corrupt."},
    {kZMemError, OutcomeKind::NoMemory, "Failed to decompress - not enough memory.\n",
     "Failed to decompress - not enough memory."},
    {kZBufError, OutcomeKind::Damaged,
     "Failed to decompress - output buffer was not large enough.\n",
     "Failed to decompress - output buffer was not large enough."},
};

// What zlib's result codes of a compression mean.
OutcomeKind KindOfResult(int result) {
    switch (result) {
    case kZMemError:
        return OutcomeKind::NoMemory;
    case kZDataError: // the map was cut short while it was read
        return OutcomeKind::CutShort;
    case kZBufError: // the stream came out larger than the map
        return OutcomeKind::NoRoom;
    default:
        return OutcomeKind::IoFailure;
    }
}

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Inflates the zlib stream at `source` into `out` from `at`, at most `capacity` bytes, with
// zlib's results (kZErrno: the expanded map could not be written). The stream goes whole into
// fresh memory in huge pages and from there to the file with large writes: writing the file's
// own mapping instead would fault once per 4 KB page, which costs more than the inflating.
int InflateInto(const uint8_t* source, uint64_t length, uint64_t capacity, CSeekableFile& out,
                uint64_t at) {
    std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
        libdeflate_alloc_decompressor());
    CScratchBuffer expanded;
    if (!inflater || capacity > SIZE_MAX || !expanded.Allocate(static_cast<size_t>(capacity)))
        return kZMemError;
    size_t produced = 0;
    switch (libdeflate_zlib_decompress(inflater.get(), source, length, expanded.Data(),
                                       expanded.Size(), &produced)) {
    case LIBDEFLATE_SUCCESS:
        break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
        return kZBufError;
    default: // the stream is damaged or ends early
        return kZDataError;
    }
    // What the stream does not fill stays as reserved: zeros.
    constexpr size_t kChunk = size_t{8} << 20;
    for (size_t done = 0; done < produced; done += kChunk) {
        if (!out.WriteAt(at + done, expanded.Data() + done, std::min(kChunk, produced - done)))
            return kZErrno;
    }
    return kZOk;
}

// The chunks of a chunked map, inflated on every core, with zlib's results.
int InflateChunksInto(const uint8_t* source, const ChunkTable& table, CSeekableFile& out) {
    switch (InflateChunks(source, table, out)) {
    case ChunkResult::Ok:
        return kZOk;
    case ChunkResult::Corrupt:
        return kZDataError;
    case ChunkResult::NoMemory:
        return kZMemError;
    case ChunkResult::WriteFailed:
        break;
    }
    return kZErrno;
}

// A chunked map compresses its header too: what it expands to must be a map a reader knows.
Outcome CheckExpandedHeader(CSeekableFile& expanded) {
    uint8_t header[kHeaderSize] = {};
    if (expanded.ReadAt(0, header, sizeof header) == sizeof header &&
        HasMapSignatures(header, sizeof header) && CheckMapVersion(header, sizeof header))
        return Outcome::Ok();
    const char* const text = "Failed to decompress - the chunks do not expand to a map of a "
                             "version Vexlan reads (no map header, or another version).";
    return Outcome::Failed(
        Notice(OutcomeKind::NotAMap).Saying(text).Logging(Format("%s\n", text), Tone::Failure));
}

} // namespace

Outcome DecompressMap(const std::string& path, const std::string& target, const CMapFile& open,
                      ILogSink& log, IWaitCursor& wait) {
    log.Print(Format("Decompressing %s\n", path.c_str()), Tone::Heading);
    log.Print("Please wait...\n", Tone::Heading);
    log.Flush();

    CMappedFile source;
    if (!source.OpenReadOnly(path))
        return Outcome::Failed(
            Notice(OutcomeKind::IoFailure)
                .About(path)
                .Logging(Format("Could not open %s.\n", path.c_str()), Tone::Failure));
    // The re-release's chunked form is told by its chunk table; anything else is taken for the
    // Xbox form, whose stream then says whether it is one.
    const MapFileFacts facts =
        IdentifyMapFile(source.Size(), [&source](uint64_t offset, void* buffer, size_t length) {
            if (offset > source.Size() || length > source.Size() - offset)
                return false;
            std::memcpy(buffer, source.Data() + offset, length);
            return true;
        });
    if (facts.kind == MapFileKind::ChunkedNotZlib)
        return MapFileRefusal(path, facts);
    const bool chunked = facts.kind == MapFileKind::Chunked;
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
    const uint64_t outputLength =
        chunked ? facts.chunks->expandedLength : (plausible ? announced : 0) + kHeaderSize;
    // Not reserved up front: the expanded map is written with pwrite, which says when the disk is
    // full, and reserving the blocks first costs the filesystem a pass of its own.
    if (inUse)
        return Outcome::Failed(Notice(OutcomeKind::InUse)
                                   .About(target)
                                   .Saying(kExpandFailedBox)
                                   .Logging(kExpandFailedLog));
    if (!replacement.Create() || !output.SetLength(outputLength))
        return ExpandFailed(target);

    int result = kZDataError;
    {
        CWaitScope waiting(wait);
        if (chunked)
            result = InflateChunksInto(source.Data(), *facts.chunks, output);
        else if (plausible && output.WriteAt(0, source.Data(), kHeaderSize))
            result = InflateInto(source.Data() + kHeaderSize, source.Size() - kHeaderSize,
                                 announced, output, kHeaderSize);
    }
    if (source.Damaged()) // cut short while it was read: what was inflated is not the map
        return Outcome::Failed(
            Notice(OutcomeKind::CutShort)
                .About(path)
                .Saying("Failed to decompress - the file was cut short on disk while it was read.")
                .Logging(
                    Format("Failed to decompress - %s was cut short on disk while it was read.\n",
                           path.c_str()),
                    Tone::Failure));
    for (const ResultText& text : kDecompressResults) {
        if (text.code == result)
            return Outcome::Failed(
                Notice(text.kind).About(path).Saying(text.box).Logging(text.log, Tone::Failure));
    }
    source.Close();
    if (result == kZErrno)
        return ExpandFailed(target);
    if (result != kZOk)
        return Outcome::Quiet(OutcomeKind::Damaged);
    if (chunked) {
        if (Outcome header = CheckExpandedHeader(output); !header)
            return header;
    }
    if (!replacement.Commit())
        return ExpandFailed(target);
    // Said in passing: a compressed open goes on to load the map, uninterrupted.
    return Outcome::Confirmed("Decompression complete.\n",
                              "Successfully decompressed the Halo map file.", target);
}

namespace {

Outcome CompressFailed(int result, const std::string& shownTarget) {
    return Outcome::Failed(Notice(KindOfResult(result))
                               .About(shownTarget)
                               .Saying("Compress Map Failed.")
                               .Logging(Format("Compress returned %i!\n", result), Tone::Failure));
}

Outcome CreateFailed(OutcomeKind kind, const std::string& shownTarget) {
    return Outcome::Failed(
        Notice(kind).About(shownTarget).Saying(kCreateFailedBox).Logging(kCreateFailedLog));
}

// The whole map, header included, as the re-release's chunks, deflated on every core.
Outcome CompressChunked(const CMappedFile& source, const std::string& path,
                        const std::string& shownTarget, IWaitCursor& wait) {
    std::vector<uint8_t> packed;
    {
        CWaitScope waiting(wait);
        const uint64_t announced = LoadAt<uint32_t>(source.Data(), kHeaderDecompressedLength);
        const uint64_t end = std::clamp<uint64_t>(announced, kHeaderSize, source.Size());
        packed = DeflateChunks(source.Data(), end, kCompressionLevel);
    }
    if (source.Damaged())
        return CompressFailed(kZDataError, shownTarget);
    if (packed.empty())
        return CompressFailed(kZMemError, shownTarget);
    CSeekableFile output;
    if (!output.CreateTruncate(path) || !output.WriteAt(0, packed.data(), packed.size()))
        return CompressFailed(kZErrno, shownTarget);
    return Outcome::Ok();
}

} // namespace

Outcome CompressMap(const CMapFile& map, const std::string& path, ILogSink& log, IWaitCursor& wait,
                    CompressedForm form, const ShownNames& shown) {
    if (!map.IsLoaded() || !map.IsOpen())
        return Outcome::Refused(OutcomeKind::NoMapOpen, "Could not compress: no map is open.");
    const std::string& shownTarget = shown.target.empty() ? path : shown.target;
    const std::string& shownSource = shown.source.empty() ? map.Path() : shown.source;
    log.Print(Format("Saving to compressed file %s\n", shownTarget.c_str()), Tone::Heading);
    log.Print(Format("Compressing %s\n", shownSource.c_str()), Tone::Heading);
    log.Print("Please wait...\n", Tone::Heading);
    log.Flush();

    // The open map stays open: it is only read here, through a mapping of its own.
    CMappedFile source;
    if (!source.OpenReadOnly(map.Path()) || source.Size() < kHeaderSize)
        return Outcome::Failed(
            Notice(OutcomeKind::IoFailure)
                .About(map.Path())
                .Logging(Format("Could not read %s.\n", map.Path().c_str()), Tone::Failure));
    if (IsSameFile(path, map.Path()))
        return CreateFailed(OutcomeKind::InUse, shownTarget);
    if (form == CompressedForm::Chunked)
        return CompressChunked(source, path, shownTarget, wait);
    CSeekableFile output;
    if (!output.CreateTruncate(path))
        return CreateFailed(OutcomeKind::IoFailure, shownTarget);

    // The stream goes into fresh memory first and from there to the file with a few large writes:
    // a mapping of the output as large as the map would fault in (and zero) pages that the
    // smaller stream never needs.
    CScratchBuffer packed;
    int result = kZOk;
    uint64_t written = 0;
    {
        CWaitScope waiting(wait);
        // Never read past the map itself, whatever its header announces.
        const uint64_t announced = LoadAt<uint32_t>(source.Data(), kHeaderDecompressedLength);
        const uint64_t end = std::clamp<uint64_t>(announced, kHeaderSize, source.Size());
        std::unique_ptr<libdeflate_compressor, FreeCompressor> deflater(
            libdeflate_alloc_compressor(kCompressionLevel));
        const size_t bound =
            deflater ? libdeflate_zlib_compress_bound(deflater.get(), end - kHeaderSize) : 0;
        if (!deflater || !packed.Allocate(bound))
            result = kZMemError;
        else
            written = libdeflate_zlib_compress(deflater.get(), source.Data() + kHeaderSize,
                                               end - kHeaderSize, packed.Data(), packed.Size());
        // libdeflate says only "did not fit" (zlib's buffer error) or gives the length.
        if (result == kZOk && written == 0)
            result = kZBufError;
    }
    if (source.Damaged()) // cut short while it was read: what was compressed is not the map
        result = kZDataError;
    // The header as it is, the stream, and zeros up to the next whole 2048 bytes.
    const uint64_t n = written + uint64_t{kHeaderSize};
    const std::vector<uint8_t> padding(static_cast<size_t>(kHeaderSize - n % kHeaderSize), 0);
    if (result == kZOk &&
        (!output.WriteAt(0, map.Header().data(), kHeaderSize) ||
         !output.WriteAt(kHeaderSize, packed.Data(), static_cast<size_t>(written)) ||
         !output.WriteAt(n, padding.data(), padding.size())))
        result = kZErrno;
    if (result != kZOk)
        return CompressFailed(result, shownTarget);
    return Outcome::Ok();
}

} // namespace vexlan
