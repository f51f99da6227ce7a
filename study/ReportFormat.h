#pragma once

// printf-style formatting for the lines of the text reports.

#include <cstdio>
#include <string>

namespace terzine {

// A report's lines are short; anything past 255 characters is cut.
template <typename... T> std::string Format(const char* format, T... values) {
    char text[256];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

} // namespace terzine
