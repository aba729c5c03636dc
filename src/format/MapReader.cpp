#include "format/MapReader.h"

#include <cstring>

#include "common/Format.h"

namespace vexlan {

bool CMapReader::FitsRecords(uint64_t offset, uint64_t count, uint64_t recordSize) const {
    if (recordSize != 0 && count > length_ / recordSize)
        return false;
    return Fits(offset, count * recordSize);
}

// A file cut short under its mapping makes the read of the cut part fault; the mapping guard
// completes it and marks the mapping damaged, and the file then reads from disk, short. So a
// failed or damaged read is the moment to look at the length: not every read, which would cost a
// system call each (five times the time of opening a large map).
void CMapReader::CheckCutShort() const {
    const uint64_t now = file_.Length();
    if (now >= length_ && !file_.MappingDamaged())
        return;
    if (now < length_)
        length_ = now;
    if (cutReported_)
        return;
    cutReported_ = true;
    log_.Print(Format("The file was cut short on disk while it was open: only %llu bytes are left, "
                      "and nothing past them is read.\n",
                      static_cast<unsigned long long>(now)),
               Tone::Failure);
}

bool CMapReader::Read(uint64_t offset, void* buffer, size_t length) const {
    if (Fits(offset, length) && file_.ReadAt(offset, buffer, length) == length)
        return true;
    std::memset(buffer, 0, length);
    CheckCutShort();
    return false;
}

void CMapReader::ReadPadded(uint64_t offset, void* buffer, size_t length) const {
    std::memset(buffer, 0, length);
    if (offset >= length_)
        return;
    const uint64_t available = length_ - offset;
    const size_t wanted = available < length ? static_cast<size_t>(available) : length;
    if (file_.ReadAt(offset, buffer, wanted) != wanted || file_.MappingDamaged())
        CheckCutShort(); // what the file no longer has reads as zero, as past its end
}

bool CMapReader::ReadBlock(uint64_t offset, int64_t count, uint64_t recordSize,
                           std::vector<uint8_t>& out, const char* what) const {
    out.clear();
    CMapView view;
    if (!ViewBlock(offset, count, recordSize, view, what))
        return false;
    out.assign(view.data(), view.data() + view.size());
    if (!file_.MappingDamaged())
        return true;
    // Cut short while we copied: read again from the file itself.
    return CopyBlock(offset, count, recordSize, out, what);
}

bool CMapReader::ViewBlock(uint64_t offset, int64_t count, uint64_t recordSize, CMapView& out,
                           const char* what) const {
    out.clear();
    if (count <= 0)
        return count == 0 || (ReportSkipped(what, offset, count, recordSize), false);
    if (!FitsRecords(offset, static_cast<uint64_t>(count), recordSize)) {
        ReportSkipped(what, offset, count, recordSize);
        return false;
    }
    const size_t length = static_cast<size_t>(count) * recordSize;
    if (!Spend(length, what))
        return false;
    MappingLife life = file_.Life();
    if (const uint8_t* view = life != nullptr ? file_.View(offset, length) : nullptr) {
        out = CMapView(view, length, std::move(life));
        return true;
    }
    std::vector<uint8_t> copy;
    if (!CopyBlock(offset, count, recordSize, copy, what))
        return false;
    out = CMapView(std::move(copy));
    return true;
}

bool CMapReader::CopyBlock(uint64_t offset, int64_t count, uint64_t recordSize,
                           std::vector<uint8_t>& out, const char* what) const {
    out.resize(static_cast<size_t>(count) * recordSize);
    if (Read(offset, out.data(), out.size()))
        return true;
    out.clear();
    ReportSkipped(what, offset, count, recordSize);
    return false;
}

const uint8_t* CMapReader::ViewQuietly(uint64_t offset, uint64_t length) const {
    const uint8_t* view = Fits(offset, length) ? file_.View(offset, length) : nullptr;
    if (view == nullptr || length > budget_)
        return nullptr;
    budget_ -= length;
    return view;
}

bool CMapReader::Spend(uint64_t bytes, const char* what) const {
    if (bytes <= budget_) {
        budget_ -= bytes;
        return true;
    }
    // Said once; every block refused from then on still counts.
    std::string line;
    if (!budgetReported_) {
        budgetReported_ = true;
        line = Format("Skipped %s and what follows: the map reads the same data over and over.\n",
                      what);
    }
    log_.Skipped(line);
    return false;
}

void CMapReader::ReportSkipped(const std::string& line) const {
    log_.Skipped(line);
}

void CMapReader::ReportSkipped(const char* what, uint64_t offset, int64_t count,
                               uint64_t recordSize) const {
    log_.Skipped(Format("Skipped %s: %lld x %llu bytes at 0x%08llX lie outside the file.\n", what,
                        static_cast<long long>(count), static_cast<unsigned long long>(recordSize),
                        static_cast<unsigned long long>(offset)));
}

bool CMapReader::Write(uint64_t offset, const void* buffer, size_t length) {
    // Never past the file's end as it is now: a write there would grow a file cut short again.
    return Fits(offset, length) && offset + length <= file_.Length() &&
           file_.WriteAt(offset, buffer, length);
}

bool CMapReader::Append(const void* buffer, size_t length) {
    if (file_.Length() != length_ || !file_.WriteAt(length_, buffer, length))
        return false;
    length_ += length;
    return true;
}

} // namespace vexlan
