#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/LogSink.h"
#include "format/MapView.h"
#include "platform/SeekableFile.h"

namespace vexlan {

// The one bounds-checked way into map data. Every read names its offset and length and is
// checked against the file length before anything is allocated or read, so that a malformed
// map can never make a component read, write or allocate beyond what the file holds.
class CMapReader {
public:
    CMapReader(CSeekableFile& file, ILogSink& log) : file_(file), log_(log) {}

    // Takes the current length of the file; called whenever the file is (re)opened. Unmapped,
    // every read is a system call: for a few reads only.
    void Attach(bool mapped = true) {
        length_ = file_.IsOpen() ? file_.Length() : 0;
        if (mapped)
            file_.MapForReading(); // reading without a view still works, only slower
        budget_ = kBudgetFactor * length_ + kBudgetSlack;
        budgetReported_ = false;
        cutReported_ = false;
    }
    void Detach() { length_ = 0; }
    bool IsOpen() const { return file_.IsOpen(); }
    uint64_t Length() const { return length_; }

    // True when [offset, offset + length) lies inside the file, without overflow.
    bool Fits(uint64_t offset, uint64_t length) const {
        return offset <= length_ && length <= length_ - offset;
    }
    bool FitsRecords(uint64_t offset, uint64_t count, uint64_t recordSize) const;

    // Reads exactly `length` bytes or nothing: false (and a zeroed buffer) when out of range.
    bool Read(uint64_t offset, void* buffer, size_t length) const;
    // Reads what the file has of the range; the missing tail reads as zero.
    void ReadPadded(uint64_t offset, void* buffer, size_t length) const;
    template <typename T> T Get(uint64_t offset) const {
        T value{};
        Read(offset, &value, sizeof(T));
        return value;
    }

    // Reads `count` records of `recordSize` bytes into `out`. A block that does not fit the file
    // (or a negative count) leaves `out` empty and writes one red line naming `what`.
    bool ReadBlock(uint64_t offset, int64_t count, uint64_t recordSize, std::vector<uint8_t>& out,
                   const char* what) const;
    // The same for arrays of T: `recordSize` is a whole number of T.
    template <typename T>
    bool ReadArray(uint64_t offset, int64_t count, uint64_t recordSize, std::vector<T>& out,
                   const char* what) const {
        out.clear();
        CMapView bytes;
        if (!ViewBlock(offset, count, recordSize, bytes, what))
            return false;
        // Filled from the bytes at once, not cleared first and then overwritten.
        out.reserve(bytes.size() / sizeof(T));
        for (size_t i = 0; i < bytes.size() / sizeof(T); ++i)
            out.push_back(LoadAt<T>(bytes.data(), i * sizeof(T)));
        return true;
    }
    // ReadBlock's checks, budget and red line, but the block is a view of the mapped map
    // instead of a copy (a copy only when the file is not mapped or was cut short under it).
    bool ViewBlock(uint64_t offset, int64_t count, uint64_t recordSize, CMapView& out,
                   const char* what) const;
    template <typename T>
    bool ViewArray(uint64_t offset, int64_t count, uint64_t recordSize, CMapArray<T>& out,
                   const char* what) const {
        CMapView bytes;
        const bool whole = ViewBlock(offset, count, recordSize, bytes, what);
        out = CMapArray<T>(std::move(bytes));
        return whole;
    }
    void ReportSkipped(const char* what, uint64_t offset, int64_t count, uint64_t recordSize) const;
    // The mapped bytes of [offset, offset + length) when they fit the file, are mapped and the
    // budget allows them (which they then spend); otherwise null, with nothing spent or logged,
    // so that the caller can take ReadBlock's way, which reports.
    const uint8_t* ViewQuietly(uint64_t offset, uint64_t length) const;
    // A block skipped for a reason of the caller's own, in the caller's words (one red line).
    // Every skipped block is counted by the log it is told to.
    void ReportSkipped(const std::string& line) const;
    // True once the file was found shorter than when it was attached: another program cut it.
    bool WasCutShort() const { return cutReported_; }

    // Writes inside the file only; false when out of range or when the write failed.
    bool Write(uint64_t offset, const void* buffer, size_t length);
    // Writes after the file's end, which then lies after what was written; false when the file
    // is not as long as the reader knows it or the write failed. Views of the file stay valid.
    bool Append(const void* buffer, size_t length);
    bool Flush() { return file_.Flush(); }

private:
    // A real map is read about once over while it opens. Blocks of a broken one may point at the
    // same bytes again and again; past this many bytes copied, further blocks are refused, so
    // that no input makes an open slow or its memory large.
    static constexpr uint64_t kBudgetFactor = 8;
    static constexpr uint64_t kBudgetSlack = 16u << 20;
    bool Spend(uint64_t bytes, const char* what) const;
    // After the checks: copies `length` bytes at `offset`, or reports the block and leaves `out`
    // empty.
    bool CopyBlock(uint64_t offset, int64_t count, uint64_t recordSize, std::vector<uint8_t>& out,
                   const char* what) const;
    // Another program may have cut the file short since it was attached: from then on the
    // reader's length is the file's new one, said once in a red line.
    void CheckCutShort() const;

    CSeekableFile& file_;
    ILogSink& log_;
    mutable uint64_t length_ = 0;
    mutable uint64_t budget_ = 0;
    mutable bool budgetReported_ = false;
    mutable bool cutReported_ = false;
};

} // namespace vexlan
