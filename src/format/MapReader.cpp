#include "format/MapReader.h"

#include <cstring>

#include "common/Colours.h"
#include "common/Format.h"

namespace vexlan {

bool CMapReader::FitsRecords(uint64_t offset, uint64_t count, uint64_t recordSize) const {
    if (recordSize != 0 && count > length_ / recordSize)
        return false;
    return Fits(offset, count * recordSize);
}

bool CMapReader::Read(uint64_t offset, void* buffer, size_t length) const {
    if (!Fits(offset, length) || file_.ReadAt(offset, buffer, length) != length) {
        std::memset(buffer, 0, length);
        return false;
    }
    return true;
}

void CMapReader::ReadPadded(uint64_t offset, void* buffer, size_t length) const {
    std::memset(buffer, 0, length);
    if (offset >= length_)
        return;
    const uint64_t available = length_ - offset;
    file_.ReadAt(offset, buffer, available < length ? static_cast<size_t>(available) : length);
}

bool CMapReader::ReadBlock(uint64_t offset, int64_t count, uint64_t recordSize,
                           std::vector<uint8_t>& out, const char* what) const {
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
    if (const uint8_t* view = file_.View(offset, length)) {
        out.assign(view, view + length);
        return true;
    }
    out.resize(length);
    if (!Read(offset, out.data(), out.size())) {
        out.clear();
        ReportSkipped(what, offset, count, recordSize);
        return false;
    }
    return true;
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
    if (!budgetReported_) {
        budgetReported_ = true;
        log_.Print(
            Format("Skipped %s and what follows: the map reads the same data over and over.\n",
                   what),
            kRed);
    }
    return false;
}

void CMapReader::ReportSkipped(const char* what, uint64_t offset, int64_t count,
                               uint64_t recordSize) const {
    log_.Print(Format("Skipped %s: %lld x %llu bytes at 0x%08llX lie outside the file.\n", what,
                      static_cast<long long>(count), static_cast<unsigned long long>(recordSize),
                      static_cast<unsigned long long>(offset)),
               kRed);
}

bool CMapReader::Write(uint64_t offset, const void* buffer, size_t length) {
    return Fits(offset, length) && file_.WriteAt(offset, buffer, length);
}

} // namespace vexlan
