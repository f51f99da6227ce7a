#pragma once

// The lines and figures of the text reports and the pages, through {fmt}: a
// format string is checked against its arguments when the program is
// compiled, and a line of any length comes out whole.
//
// Widths are written with an explicit '>' where the reports right-align, as
// {fmt} 9 would otherwise put "inf" and "nan" on the left of their column.

#include <fmt/format.h>

#include <string>
#include <utility>

namespace terzine {

template <typename... T> std::string Format(fmt::format_string<T...> format, T&&... values) {
    return fmt::format(format, std::forward<T>(values)...);
}

} // namespace terzine
