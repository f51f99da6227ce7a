#pragma once

// DrawDistinctStreets with 512-bit vectors, inline so that a caller playing
// several games at once can interleave the draws of different games.
// Only for processors where WideStreetDrawAvailable() holds; a caller that
// inlines it must itself be compiled for TERZINE_WIDE_DRAW_TARGET (or be
// flattened into a function that is).

#include "core/Random.h"

#include <cstdint>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace terzine {

#if defined(__x86_64__)

#define TERZINE_WIDE_DRAW_TARGET "avx512f,avx512bw,avx512bitalg"

inline bool WideStreetDrawAvailable() {
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512bitalg");
}

namespace wide_draw {

// The draws of one batch: 32 seeds, two vectors of 16.
constexpr uint32_t kBatch = 32;

inline constexpr TJumpTable<kBatch> kJump = MakeJumpTable<kBatch>();

// Word i of the pair (a, b) of 16 dwords is the low word of dword i.
constexpr auto kLowWords = [] {
    struct {
        alignas(64) uint16_t Index[32];
    } t{};
    for (uint16_t i = 0; i < 32; ++i) t.Index[i] = static_cast<uint16_t>(2 * i);
    return t;
}();

// Word i comes from word i-1 (word 0 is cleared by the mask).
constexpr auto kPreviousWord = [] {
    struct {
        alignas(64) uint16_t Index[32];
    } t{};
    for (uint16_t i = 1; i < 32; ++i) t.Index[i] = static_cast<uint16_t>(i - 1);
    return t;
}();

constexpr __mmask8 kAll8 = 0xFF;
constexpr __mmask16 kAll16 = 0xFFFF;

// The streets (RandomInt(12)) of draws first .. first+15 from `seed`.
__attribute__((target(TERZINE_WIDE_DRAW_TARGET))) inline __m512i StreetsOfDraws(__m512i seed, uint32_t first) {
    const __m512i mul = _mm512_loadu_si512(&kJump.Mul[first]);
    const __m512i add = _mm512_loadu_si512(&kJump.Add[first]);
    const __m512i s = _mm512_add_epi32(_mm512_mullo_epi32(seed, mul), add);
    // The high half of 12 times each seed: even lanes from a 64-bit product
    // of their own, odd lanes from that of the seed shifted down.
    // (The all-lanes masked forms say the same as the plain ones without
    // GCC 12's false "uninitialized" warnings about their unused source.)
    const __m512i twelve = _mm512_set1_epi64(12);
    const __m512i even = _mm512_maskz_srli_epi64(kAll8, _mm512_maskz_mul_epu32(kAll8, s, twelve), 32);
    const __m512i odd = _mm512_maskz_mul_epu32(kAll8, _mm512_maskz_srli_epi64(kAll8, s, 32), twelve);
    return _mm512_mask_blend_epi32(0xAAAA, even, odd);
}

// Word j of the result: the streets marked by draws 1 .. j+1, as a mask.
__attribute__((target(TERZINE_WIDE_DRAW_TARGET))) inline __m512i PrefixMarks(__m512i streets) {
    __m512i marks = _mm512_sllv_epi16(_mm512_set1_epi16(1), streets);
    const __m512i zero = _mm512_setzero_si512();
    const __m512i previous = _mm512_load_si512(kPreviousWord.Index);
    marks = _mm512_or_si512(marks, _mm512_maskz_permutexvar_epi16(0xFFFFFFFEu, previous, marks));
    marks = _mm512_or_si512(marks, _mm512_maskz_alignr_epi32(kAll16, marks, zero, 15));
    marks = _mm512_or_si512(marks, _mm512_maskz_alignr_epi32(kAll16, marks, zero, 14));
    marks = _mm512_or_si512(marks, _mm512_maskz_alignr_epi32(kAll16, marks, zero, 12));
    return _mm512_or_si512(marks, _mm512_maskz_alignr_epi32(kAll16, marks, zero, 8));
}

inline uint32_t FinishOneByOne(TRandom& rng, uint32_t marks, uint32_t need) {
    for (uint32_t found = __builtin_popcount(marks); found < need;) {
        const uint32_t bit = 1u << rng.RandomInt(12);
        found += (marks & bit) == 0;
        marks |= bit;
    }
    return marks;
}

} // namespace wide_draw

// Draws 32 streets at once, marks the prefixes of the draws in one scan and
// finds where Need distinct streets were first marked by a popcount of each
// prefix. The generator moves on by exactly the draws used; a run longer
// than the batch (about one in a thousand for nine) is finished one by one.
template <uint32_t Need>
__attribute__((target(TERZINE_WIDE_DRAW_TARGET))) inline uint32_t DrawDistinctStreetsWide(TRandom& rng) {
    using namespace wide_draw;
    static_assert(Need >= 1 && Need <= 12);
    const uint32_t seed = rng.GetSeed();
    const __m512i seeds = _mm512_set1_epi32(static_cast<int>(seed));
    const __m512i streets = _mm512_permutex2var_epi16(StreetsOfDraws(seeds, 1), _mm512_load_si512(kLowWords.Index),
                                                      StreetsOfDraws(seeds, 17));
    const __m512i prefix = PrefixMarks(streets);
    const __mmask32 reached = _mm512_cmpge_epu16_mask(_mm512_popcnt_epi16(prefix), _mm512_set1_epi16(Need));
    alignas(64) uint16_t marks[kBatch];
    _mm512_store_si512(marks, prefix);
    if (__builtin_expect(reached == 0, 0)) {
        rng.SetSeed(kJump.Mul[kBatch] * seed + kJump.Add[kBatch]);
        return FinishOneByOne(rng, marks[kBatch - 1], Need);
    }
    const uint32_t used = static_cast<uint32_t>(__builtin_ctz(reached)) + 1;
    rng.SetSeed(kJump.Mul[used] * seed + kJump.Add[used]);
    return marks[used - 1];
}

#else

inline bool WideStreetDrawAvailable() { return false; }

#endif

} // namespace terzine
