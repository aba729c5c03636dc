#pragma once

#include <cstdint>

namespace vexlan {

// Log colours in the 0x00BBGGRR layout.
inline constexpr uint32_t kBlue = 0xFF0000;  // headings and progress
inline constexpr uint32_t kRed = 0x0000FF;   // failures
inline constexpr uint32_t kGrey = 0x808080;  // per-bitmap progress
inline constexpr uint32_t kBlack = 0x000000; // per-submesh progress

} // namespace vexlan
