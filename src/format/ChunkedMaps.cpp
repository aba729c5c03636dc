/*
 * Inflates and deflates the re-release's chunked map form in parallel with libdeflate. OnEveryCore
 * cuts a chunk count into batches of kChunksPerTask, runs each on a thread pool made for the call
 * and waits for all of them. InflateChunks has each batch inflate into one shared scratch buffer
 * at its chunks' expandedAt and write that span to the output. The first failure, kept in an
 * atomic, stops the chunks not yet begun. DeflateChunks has each batch fill its own per-chunk
 * vectors, then joins them in order behind a table of the count and the offsets.
 */
#include "format/ChunkedMaps.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <future>
#include <libdeflate.h>
#include <memory>

#include "platform/ScratchBuffer.h"
#include "platform/ThreadPool.h"

namespace vexlan {

namespace {

// Chunks are handed to the workers a few at a time: each task then spends far longer inflating
// than the pool spends handing it over.
constexpr size_t kChunksPerTask = 16;

// Deleters, so each task's libdeflate state is freed on every return, early failures included.
struct FreeDecompressor {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// Runs task(first, last) over [0, count) in pieces of kChunksPerTask on every core.
template <typename Task> void OnEveryCore(size_t count, const Task& task) {
    // The tasks capture `task` by reference, which holds because every future is waited on before
    // this returns.
    CThreadPool pool;
    std::vector<std::future<void>> done;
    // For example, a count of 40 gives the tasks [0,16), [16,32) and [32,40).
    for (size_t first = 0; first < count; first += kChunksPerTask)
        done.push_back(pool.Run(
            [&task, first, count] { task(first, std::min(count, first + kChunksPerTask)); }));
    for (std::future<void>& each : done)
        each.get();
}

} // namespace

ChunkResult InflateChunks(const uint8_t* source, const ChunkTable& table, CSeekableFile& out) {
    CScratchBuffer expanded;
    if (table.expandedLength > SIZE_MAX || !expanded.Allocate(table.expandedLength))
        return ChunkResult::NoMemory;
    // Keeps the first result other than Ok: the exchange succeeds only while it still holds Ok, so
    // later failures never overwrite it.
    std::atomic<int> failure{static_cast<int>(ChunkResult::Ok)};
    auto fail = [&failure](ChunkResult why) {
        int none = static_cast<int>(ChunkResult::Ok);
        failure.compare_exchange_strong(none, static_cast<int>(why));
    };
    OnEveryCore(table.chunks.size(), [&](size_t first, size_t last) {
        std::unique_ptr<libdeflate_decompressor, FreeDecompressor> inflater(
            libdeflate_alloc_decompressor());
        if (!inflater)
            return fail(ChunkResult::NoMemory);
        // Ok is the enum's first value, 0, so this stops as soon as any task has failed.
        for (size_t i = first; i < last && failure.load() == 0; ++i) {
            const ChunkTable::Chunk& chunk = table.chunks[i];
            uint8_t* into = expanded.Data() + chunk.expandedAt;
            size_t produced = 0;
            // Each chunk must fill exactly the bytes its table entry gives it.
            if (libdeflate_zlib_decompress(inflater.get(), source + chunk.offset, chunk.size, into,
                                           chunk.expanded, &produced) != LIBDEFLATE_SUCCESS ||
                produced != chunk.expanded)
                return fail(ChunkResult::Corrupt);
        }
        // Each task writes what it inflated: the writes of one overlap the inflating of others.
        const uint64_t from = table.chunks[first].expandedAt;
        // The span runs from the batch's first chunk's start to its last chunk's end, written as
        // one block together with any bytes between them.
        const uint64_t to = table.chunks[last - 1].expandedAt + table.chunks[last - 1].expanded;
        if (failure.load() == 0 &&
            !out.WriteAt(from, expanded.Data() + from, static_cast<size_t>(to - from)))
            fail(ChunkResult::WriteFailed);
    });
    return static_cast<ChunkResult>(failure.load());
}

std::vector<uint8_t> DeflateChunks(const uint8_t* map, uint64_t length, int level) {
    // Rounds up: with 0x20000-byte chunks, a length of 0x50000 gives 3 chunks, the last of 0x10000
    // bytes.
    const size_t count = static_cast<size_t>((length + kLargestChunk - 1) / kLargestChunk);
    std::vector<std::vector<uint8_t>> packed(count);
    std::atomic<bool> failed{false};
    OnEveryCore(count, [&](size_t first, size_t last) {
        std::unique_ptr<libdeflate_compressor, FreeCompressor> deflater(
            libdeflate_alloc_compressor(level));
        if (!deflater) {
            failed = true;
            return;
        }
        for (size_t i = first; i < last; ++i) {
            const uint64_t at = uint64_t{i} * kLargestChunk;
            const size_t size = static_cast<size_t>(std::min<uint64_t>(kLargestChunk, length - at));
            std::vector<uint8_t>& chunk = packed[i];
            // Each chunk is its 4-byte expanded size followed by its zlib stream, sized to the
            // compress bound and then trimmed to what was written.
            chunk.resize(4 + libdeflate_zlib_compress_bound(deflater.get(), size));
            const auto expanded = static_cast<uint32_t>(size);
            std::memcpy(chunk.data(), &expanded, 4);
            const size_t written = libdeflate_zlib_compress(deflater.get(), map + at, size,
                                                            chunk.data() + 4, chunk.size() - 4);
            chunk.resize(4 + written);
        }
    });
    // Only a compressor that could not be allocated is reported, as an empty result.
    if (failed)
        return {};
    // The table: the count, then each chunk's offset in the file.
    std::vector<uint8_t> file(4 + 4 * count);
    const auto stored = static_cast<uint32_t>(count);
    std::memcpy(file.data(), &stored, 4);
    for (size_t i = 0; i < count; ++i) {
        // Offsets count from the start of the file and are taken before the chunk is appended:
        // with 3 chunks, the first sits at 4 + 4*3 = 16.
        const auto offset = static_cast<uint32_t>(file.size());
        std::memcpy(file.data() + 4 + 4 * i, &offset, 4);
        file.insert(file.end(), packed[i].begin(), packed[i].end());
        // Releases each packed chunk once it is copied, so the two copies do not both stay whole.
        std::vector<uint8_t>().swap(packed[i]);
    }
    return file;
}

} // namespace vexlan
