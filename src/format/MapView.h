#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "common/Bytes.h"
#include "platform/SeekableFile.h"

namespace vexlan {

// Bytes of the open map without a copy: a window onto its read mapping that lives no longer
// than the mapping does. Once the map is closed, reopened or mapped again, the view reads as
// empty and its bytes are never touched. A map read without a mapping gives views that hold a
// copy of their own.
class CMapView {
public:
    CMapView() = default;
    CMapView(const uint8_t* bytes, size_t size, MappingLife life)
        : bytes_(bytes), size_(size), life_(std::move(life)) {}
    explicit CMapView(std::vector<uint8_t> copy) : copy_(std::move(copy)) {}

    bool Live() const { return life_ == nullptr || life_->load(std::memory_order_acquire); }
    const uint8_t* data() const {
        if (life_ == nullptr)
            return copy_.data();
        return Live() ? bytes_ : nullptr;
    }
    size_t size() const {
        if (life_ == nullptr)
            return copy_.size();
        return Live() ? size_ : 0;
    }
    bool empty() const { return size() == 0; }
    void clear() { *this = CMapView(); }

private:
    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    MappingLife life_; // null: the bytes are copy_'s
    std::vector<uint8_t> copy_;
};

// A view read as an array of T. The bytes may lie at any offset of the map, so each element is
// loaded with a copy, never through a cast pointer.
template <typename T> class CMapArray {
public:
    CMapArray() = default;
    explicit CMapArray(CMapView bytes) : bytes_(std::move(bytes)) {}

    size_t size() const { return bytes_.size() / sizeof(T); }
    bool empty() const { return size() == 0; }
    // An element past the end (or of a closed map) reads as zero, never outside the view.
    T operator[](size_t i) const {
        return i < size() ? LoadAt<T>(bytes_.data(), i * sizeof(T)) : T{};
    }
    void clear() { bytes_.clear(); }
    const CMapView& Bytes() const { return bytes_; }

private:
    CMapView bytes_;
};

} // namespace vexlan
