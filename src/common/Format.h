#pragma once

#include <string>

namespace vexlan {

// printf-style formatting into a string; the texts the program writes are printf formats.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace vexlan
