#pragma once

#include <cstddef>
#include <cstdint>

namespace vexlan {

inline constexpr size_t kBc7BlockBytes = 16;

// Decodes one BC7 (BPTC unorm) block of 16 bytes into its 4 x 4 texels, row by row, as 32-bit
// ARGB words. Every one of the eight block modes is read; a block of the reserved mode (its first
// byte 0) decodes to transparent black, as the format requires.
void DecodeBc7Block(const uint8_t* block, uint32_t* texels);

} // namespace vexlan
