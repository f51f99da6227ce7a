/*
 * Advances a CRC-32C register over a block of bytes, by the processor's crc32 instruction on
 * x86-64 where SSE 4.2 is present and by a 256-entry table otherwise. Both ways give the same
 * register, so the choice affects speed alone. The state goes in and comes out without any
 * inversion, so a caller can feed data in pieces by passing each result to the next call.
 */
#include "core/Crc32c.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <nmmintrin.h>
#endif

namespace terzine {

namespace {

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
constexpr std::array<uint32_t, 256> kTable = MakeTable();

#if defined(__x86_64__)
// SSE 4.2's crc32 computes exactly this register, eight bytes at a time.
__attribute__((target("sse4.2"))) uint32_t UpdateByInstruction(uint32_t state, const uint8_t* data,
                                                               size_t size) {
    for (; size >= 8; size -= 8, data += 8) {
        uint64_t word;
        // Copied because data need not be aligned to eight bytes; the loop below takes the up to
        // seven bytes left.
        std::memcpy(&word, data, sizeof word);
        state = static_cast<uint32_t>(_mm_crc32_u64(state, word));
    }
    for (; size > 0; --size, ++data)
        state = _mm_crc32_u8(state, *data);
    return state;
}

bool HasInstruction() {
    // A fact of the processor, asked once.
    static const bool has = __builtin_cpu_supports("sse4.2");
    return has;
}
#endif

} // namespace

uint32_t Crc32cUpdateBytewise(uint32_t state, const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i)
        state = kTable[(state ^ data[i]) & 0xFF] ^ (state >> 8);
    return state;
}

uint32_t Crc32cUpdate(uint32_t state, const uint8_t* data, size_t size) {
#if defined(__x86_64__)
    if (HasInstruction()) return UpdateByInstruction(state, data, size);
#endif
    return Crc32cUpdateBytewise(state, data, size);
}

} // namespace terzine
