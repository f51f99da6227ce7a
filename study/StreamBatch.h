#pragma once

// The words w0 and w1 of eight consecutive spins of one game's stream
// (study/GameStream.h) computed at once with AVX2, for the study's automatic
// games. Only w0 and w1 are ever used, so the last round computes one of its
// two products. Each 64-bit lane of a vector holds one block's word in its
// low half: _mm256_mul_epu32 then gives the whole 64-bit product of four
// words at once, and the high halves the lanes carry are never looked at.

#include <array>
#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace terzine {

constexpr uint32_t kSpinsPerBatch = 8;

// The keys of the ten rounds of Philox4x32-10 for a study's seed, each
// repeated across a vector so that a round reads it straight from memory.
struct TPhiloxRoundKeys {
    static constexpr int kRounds = 10;
    static constexpr uint32_t kBump0 = 0x9E3779B9;
    static constexpr uint32_t kBump1 = 0xBB67AE85;

    alignas(32) uint32_t K0[kRounds][8];
    alignas(32) uint32_t K1[kRounds][8];

    explicit TPhiloxRoundKeys(uint64_t seed) {
        for (int round = 0; round < kRounds; ++round)
            for (int slot = 0; slot < 8; ++slot) {
                K0[round][slot] =
                    static_cast<uint32_t>(seed) + static_cast<uint32_t>(round) * kBump0;
                K1[round][slot] =
                    static_cast<uint32_t>(seed >> 32) + static_cast<uint32_t>(round) * kBump1;
            }
    }
};

#if defined(__x86_64__)

inline bool StreamBatchAvailable() {
    return __builtin_cpu_supports("avx2");
}

namespace stream_batch {

constexpr uint32_t kMultiplier0 = 0xD2511F53;
constexpr uint32_t kMultiplier1 = 0xCD9E8D57;

// The four counter words of four blocks, one block a 64-bit lane.
struct TCounters {
    __m256i C0, C1, C2, C3;
};

__attribute__((target("avx2"))) inline __m256i Key(const uint32_t (&key)[8]) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(key));
}

__attribute__((target("avx2"))) inline void Round(TCounters& c, const uint32_t (&k0)[8],
                                                  const uint32_t (&k1)[8]) {
    const __m256i p0 = _mm256_mul_epu32(c.C0, _mm256_set1_epi64x(kMultiplier0));
    const __m256i p1 = _mm256_mul_epu32(c.C2, _mm256_set1_epi64x(kMultiplier1));
    c.C0 = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p1, 32), c.C1), Key(k0));
    c.C1 = p1;
    c.C2 = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p0, 32), c.C3), Key(k1));
    c.C3 = p0;
}

// The counters of spins first + offsets of `game`; the 64-bit sum carries
// from the spin's low word into its high one.
__attribute__((target("avx2"))) inline TCounters CountersOf(uint64_t game, uint64_t first,
                                                            __m256i offsets) {
    const __m256i spins =
        _mm256_add_epi64(_mm256_set1_epi64x(static_cast<int64_t>(first)), offsets);
    return {spins, _mm256_srli_epi64(spins, 32), _mm256_set1_epi64x(static_cast<uint32_t>(game)),
            _mm256_set1_epi64x(static_cast<uint32_t>(game >> 32))};
}

// The 32-bit slots 0, 2, 4, 6 from `even`'s low halves and 1, 3, 5, 7 from
// `odd`'s.
__attribute__((target("avx2"))) inline __m256i Interleave(__m256i even, __m256i odd) {
    return _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
}

} // namespace stream_batch

struct TStreamWordVectors {
    __m256i W0; // 32-bit slot i: w0 of spin first + i
    __m256i W1;
};

// w0 and w1 of spins first .. first+7 of game `game`. The even and the odd
// spins make two independent chains of rounds, which the processor overlaps.
__attribute__((target("avx2"))) inline TStreamWordVectors
StreamWords(const TPhiloxRoundKeys& keys, uint64_t game, uint64_t first) {
    using namespace stream_batch;
    TCounters even = CountersOf(game, first, _mm256_set_epi64x(6, 4, 2, 0));
    TCounters odd = CountersOf(game, first, _mm256_set_epi64x(7, 5, 3, 1));
    constexpr int kLast = TPhiloxRoundKeys::kRounds - 1;
    for (int round = 0; round < kLast; ++round) {
        Round(even, keys.K0[round], keys.K1[round]);
        Round(odd, keys.K0[round], keys.K1[round]);
    }
    // The last round: w0 and w1 come from the product of C2 alone.
    const __m256i evenW1 = _mm256_mul_epu32(even.C2, _mm256_set1_epi64x(kMultiplier1));
    const __m256i oddW1 = _mm256_mul_epu32(odd.C2, _mm256_set1_epi64x(kMultiplier1));
    const __m256i key = Key(keys.K0[kLast]);
    const __m256i evenW0 =
        _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(evenW1, 32), even.C1), key);
    const __m256i oddW0 =
        _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(oddW1, 32), odd.C1), key);
    return {Interleave(evenW0, oddW0), Interleave(evenW1, oddW1)};
}

// The same words stored into arrays, for callers built without AVX2.
__attribute__((target("avx2"))) inline void StoreStreamWords(const TPhiloxRoundKeys& keys,
                                                             uint64_t game, uint64_t first,
                                                             uint32_t* w0, uint32_t* w1) {
    const TStreamWordVectors words = StreamWords(keys, game, first);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w0), words.W0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(w1), words.W1);
}

#else

inline bool StreamBatchAvailable() {
    return false;
}

#endif

} // namespace terzine
