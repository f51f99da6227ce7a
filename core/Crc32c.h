#pragma once

// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), on its own so that
// a test can hold it to the standard check value: the journal's checks are
// built on it, and a drift here would make every existing journal unreadable.

#include <array>
#include <cstdint>
#include <string_view>

namespace terzine {

namespace crc32c_detail {
constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0x82F63B78u : c >> 1;
        table[i] = c;
    }
    return table;
}
inline constexpr std::array<uint32_t, 256> kTable = MakeTable();
} // namespace crc32c_detail

// The register before any byte: the usual initial inversion.
constexpr uint32_t kCrc32cStart = 0xFFFFFFFFu;

// Feeds `size` bytes into the register `state`, one table lookup a byte,
// without the final inversion, so that a chain can go on from any point.
// Inline: the journal's reader calls it for every entry.
inline uint32_t Crc32cUpdate(uint32_t state, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        state = crc32c_detail::kTable[(state ^ data[i]) & 0xFF] ^ (state >> 8);
    return state;
}

// The standard CRC-32C of `bytes`: initial and final inversion.
inline uint32_t Crc32c(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return ~Crc32cUpdate(kCrc32cStart, data, bytes.size());
}

} // namespace terzine
