#pragma once

// Whole numbers read from the JSON of files a user hands back (partials,
// checkpoints). nlohmann converts a float or an integer out of range to the
// type asked for without a word, and for a float past that type's range the
// conversion is undefined behaviour: these give nothing instead.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>

namespace terzine {

inline std::optional<uint64_t> WholeUnsigned(const nlohmann::json& value) {
    if (!value.is_number_unsigned()) return std::nullopt;
    return value.get<uint64_t>();
}

inline std::optional<int64_t> WholeSigned(const nlohmann::json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    if (value.is_number_unsigned() &&
        value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return std::nullopt;
    return value.get<int64_t>();
}

inline std::optional<int32_t> WholeInt32(const nlohmann::json& value) {
    const std::optional<int64_t> whole = WholeSigned(value);
    if (!whole || *whole < std::numeric_limits<int32_t>::min() ||
        *whole > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*whole);
}

} // namespace terzine
