#pragma once

// The one reading of a count typed by the user, shared by the command line
// and the window, so that both take and refuse the same texts.

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace terzine {

// Decimal digits only, from 0 to `max`: no sign, no blanks (a caller that
// allows blanks around the digits trims them first), nothing after. Leading
// zeros are read as digits.
inline std::optional<uint64_t> ParseWholeNumber(std::string_view text, uint64_t max) {
    uint64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [after, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || after != end || value > max) return std::nullopt;
    return value;
}

} // namespace terzine
