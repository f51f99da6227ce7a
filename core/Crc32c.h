#pragma once

// CRC-32C (Castagnoli, reflected polynomial 0x82F63B78), on its own so that
// a test can hold it to the standard check value: the journal's checks are
// built on it, and a drift here would make every existing journal unreadable.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace terzine {

// The register before any byte: the usual initial inversion.
constexpr uint32_t kCrc32cStart = 0xFFFFFFFFu;

// Feeds `size` bytes into the register `state`, without the final inversion,
// so that a chain can go on from any point. Uses the processor's CRC-32C
// instruction where it has one: a checkpoint's rows pass through here byte
// for byte, and a table lookup a byte would cost a long study about 1 %.
uint32_t Crc32cUpdate(uint32_t state, const uint8_t* data, size_t size);

// The same register, one table lookup a byte, on any processor; what the
// instruction must agree with.
uint32_t Crc32cUpdateBytewise(uint32_t state, const uint8_t* data, size_t size);

// The standard CRC-32C of `bytes`: initial and final inversion.
inline uint32_t Crc32c(std::string_view bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return ~Crc32cUpdate(kCrc32cStart, data, bytes.size());
}

} // namespace terzine
