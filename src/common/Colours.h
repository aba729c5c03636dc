#pragma once

#include <cstdint>

#include "common/LogSink.h"

namespace vexlan {

// Log colours in the 0x00BBGGRR layout, the palette both shells show log lines in.
inline constexpr uint32_t kBlue = 0xFF0000;  // headings and progress
inline constexpr uint32_t kRed = 0x0000FF;   // failures
inline constexpr uint32_t kGrey = 0x808080;  // per-bitmap progress
inline constexpr uint32_t kBlack = 0x000000; // per-submesh progress

constexpr uint32_t ColourOf(Tone tone) {
    switch (tone) {
    case Tone::Heading:
        return kBlue;
    case Tone::Failure:
        return kRed;
    case Tone::Step:
        return kBlack;
    case Tone::Detail:
        return kGrey;
    }
    return kBlack;
}

} // namespace vexlan
