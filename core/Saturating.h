#pragma once

// Arithmetic that stops at the type's limit instead of wrapping: a pinned
// figure is obviously extreme, a wrapped one would be silently wrong.

#include <cstdint>
#include <limits>

namespace terzine {

// Balances and amounts staked.
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
    int64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return sum;
}

// Counts of games and spins, as a progress bar shows them: a sweep of
// 2^64 - 1 games a cell would overflow them.
inline uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? std::numeric_limits<uint64_t>::max() : sum;
}
inline uint64_t SaturatingProduct(uint64_t a, uint64_t b) {
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<uint64_t>::max() : product;
}

} // namespace terzine
