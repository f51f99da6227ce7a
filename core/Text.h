#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace terzine {

// The integer syntax of every number typed by the user or read from a file:
// leading blanks (code 32 only), then either an optional sign and decimal
// digits within the 32-bit range, or "$" and at most eight significant hex
// digits taken as a 32-bit pattern. Nothing may follow.
std::optional<int32_t> ParseInt(std::string_view text);

// ParseInt, with `fallback` for any text that is not such an integer.
inline int32_t ParseIntOr(std::string_view text, int32_t fallback) {
    return ParseInt(text).value_or(fallback);
}

// Removes every character of code 32 or less from both ends.
std::string_view Trim(std::string_view text);

// Appends an integer's decimal digits, without a temporary string: traces
// and study tables write millions of them.
template <typename T> void AppendDecimal(std::string& out, T value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

} // namespace terzine
