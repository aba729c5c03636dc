#pragma once

#include <cstdint>
#include <cstring>

namespace vexlan {

// Little-endian loads and stores on byte buffers; the host is little-endian like the maps.
template <typename T> T LoadAt(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;
}

template <typename T> void StoreAt(uint8_t* bytes, size_t offset, T value) {
    std::memcpy(bytes + offset, &value, sizeof(T));
}

inline uint32_t SwapBytes(uint32_t value) {
    return __builtin_bswap32(value);
}

} // namespace vexlan
