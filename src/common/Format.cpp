#include "common/Format.h"

#include <cstdarg>
#include <cstdio>

namespace vexlan {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Most texts are short lines: one pass into a local buffer, a second only for long ones.
    char local[256];
    const int length = std::vsnprintf(local, sizeof local, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0 && static_cast<size_t>(length) < sizeof local) {
        text.assign(local, static_cast<size_t>(length));
    } else if (length > 0) {
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return text;
}

} // namespace vexlan
