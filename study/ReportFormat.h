#pragma once

// printf-style formatting for the lines of the text reports, through {fmt}:
// a line of any length comes out whole.

#include <fmt/printf.h>

#include <string>

namespace terzine {

template <typename... T> std::string Format(const char* format, const T&... values) {
    return fmt::sprintf(format, values...);
}

} // namespace terzine
