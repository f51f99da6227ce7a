#include "core/StreetDraw.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace terzine {
namespace {

constexpr uint32_t kStreets = 12;

// Nine distinct streets out of twelve take about 15 draws on average and
// rarely more than 24. Computing a fixed batch of seeds by jump-ahead breaks
// the serial multiply chain, and finding the stopping point arithmetically
// avoids the mispredicted "already marked?" branch of the plain loop.
constexpr uint32_t kBatch = 24;

struct TJumpTable {
    uint32_t mul[kBatch + 1];
    uint32_t add[kBatch + 1];
};

// The seed after j steps is mul[j] * seed + add[j] (mod 2^32).
constexpr TJumpTable MakeJumpTable() {
    TJumpTable t{};
    t.mul[0] = 1;
    t.add[0] = 0;
    for (uint32_t j = 1; j <= kBatch; ++j) {
        t.mul[j] = t.mul[j - 1] * TRandom::kMultiplier;
        t.add[j] = t.add[j - 1] * TRandom::kMultiplier + TRandom::kIncrement;
    }
    return t;
}

constexpr TJumpTable kJump = MakeJumpTable();

uint32_t ClampCount(int32_t count) {
    if (count <= 0) return 0;
    return count > static_cast<int32_t>(kStreets) ? kStreets : static_cast<uint32_t>(count);
}

uint32_t StreetOfSeed(uint32_t seed) { return static_cast<uint32_t>((uint64_t{kStreets} * seed) >> 32); }

// Sets the street's bit and counts it in `repeats` if it was set already.
inline void MarkStreet(uint32_t& marks, uint32_t& repeats, uint32_t street) {
#if defined(__x86_64__)
    // One bit-test-and-set and one add-with-carry: half the work of the
    // shift, test and or that compilers make of the portable form.
    asm("btsl %2, %0\n\tadcl $0, %1" : "+r"(marks), "+r"(repeats) : "r"(street) : "cc");
#else
    repeats += (marks >> street) & 1u;
    marks |= 1u << street;
#endif
}

uint32_t FinishOneByOne(TRandom& rng, uint32_t marks, uint32_t found, uint32_t need) {
    while (found < need) {
        const uint32_t bit = 1u << rng.RandomInt(kStreets);
        if ((marks & bit) == 0) {
            marks |= bit;
            ++found;
        }
    }
    return marks;
}

// Counts the draw in `reached` when j - repeats >= Need streets are marked.
template <uint32_t Need, uint32_t J> inline void CountIfReached(uint32_t repeats, uint32_t& reached) {
#if defined(__x86_64__)
    asm("cmpl %2, %1\n\tadcl $0, %0" : "+r"(reached) : "r"(repeats), "i"(J - Need + 1) : "cc");
#else
    reached += repeats < J - Need + 1;
#endif
}

struct TBatchState {
    uint32_t Seed = 0;
    uint32_t Marks = 0;
    uint32_t Repeats = 0;
    uint32_t Reached = 0; // draws after which Need streets were marked
    std::array<uint32_t, kBatch + 1> Prefix;
};

template <uint32_t Need, uint32_t J> inline void DrawStep(TBatchState& b, uint32_t street) {
    MarkStreet(b.Marks, b.Repeats, street);
    // Fewer than Need draws can never mark Need streets.
    if constexpr (J >= Need) {
        CountIfReached<Need, J>(b.Repeats, b.Reached);
        b.Prefix[J] = b.Marks;
    }
}

template <uint32_t Need, uint32_t... J>
inline void DrawBatch(TBatchState& b, std::integer_sequence<uint32_t, J...>) {
    (DrawStep<Need, J + 1>(b, StreetOfSeed(kJump.mul[J + 1] * b.Seed + kJump.add[J + 1])), ...);
}

template <uint32_t Need, uint32_t... J>
inline void DrawBatchFrom(TBatchState& b, const uint32_t* streets, std::integer_sequence<uint32_t, J...>) {
    (DrawStep<Need, J + 1>(b, streets[J]), ...);
}

// Where the batch marked Need streets, the generator moves on by the draws
// used; otherwise the rare long tail is drawn one at a time.
template <uint32_t Need> inline uint32_t FinishBatch(TRandom& rng, const TBatchState& b) {
    if (b.Reached > 0) {
        const uint32_t used = kBatch + 1 - b.Reached;
        rng.SetSeed(kJump.mul[used] * b.Seed + kJump.add[used]);
        return b.Prefix[used];
    }
    rng.SetSeed(kJump.mul[kBatch] * b.Seed + kJump.add[kBatch]);
    return FinishOneByOne(rng, b.Marks, kBatch - b.Repeats, Need);
}

template <uint32_t Need> uint32_t DrawBatched(TRandom& rng) {
    TBatchState b;
    b.Seed = rng.GetSeed();
    DrawBatch<Need>(b, std::make_integer_sequence<uint32_t, kBatch>{});
    return FinishBatch<Need>(rng, b);
}

#if defined(__x86_64__)
// With AVX2 the batch's streets are computed eight at a time, which leaves
// only the marking itself to scalar code.
constexpr uint32_t kLanes = 8;
static_assert(kBatch % kLanes == 0);

__attribute__((target("avx2"))) inline void StreetsOfBatch(uint32_t seed, uint32_t* streets) {
    const __m256i seeds = _mm256_set1_epi32(static_cast<int>(seed));
    const __m256i low30 = _mm256_set1_epi32(0x3FFFFFFF);
    for (uint32_t k = 0; k < kBatch; k += kLanes) {
        const __m256i mul = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kJump.mul[k + 1]));
        const __m256i add = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(&kJump.add[k + 1]));
        const __m256i s = _mm256_add_epi32(_mm256_mullo_epi32(seeds, mul), add);
        // (12 s) >> 32 without 64-bit lanes: with s = h 2^30 + l it is
        // 3h + (3l >> 30), and 3l stays below 2^32.
        const __m256i h = _mm256_srli_epi32(s, 30);
        const __m256i l = _mm256_and_si256(s, low30);
        const __m256i h3 = _mm256_add_epi32(h, _mm256_add_epi32(h, h));
        const __m256i l3 = _mm256_add_epi32(l, _mm256_add_epi32(l, l));
        const __m256i street = _mm256_add_epi32(h3, _mm256_srli_epi32(l3, 30));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(streets + k), street);
    }
}

template <uint32_t Need> __attribute__((target("avx2"))) uint32_t DrawBatchedAvx2(TRandom& rng) {
    TBatchState b;
    b.Seed = rng.GetSeed();
    alignas(32) uint32_t streets[kBatch];
    StreetsOfBatch(b.Seed, streets);
    // Reading the streets back from memory costs one load each; without this
    // barrier the compiler extracts them from the vectors at twice the cost.
    asm volatile("" : : "r"(streets) : "memory");
    DrawBatchFrom<Need>(b, streets, std::make_integer_sequence<uint32_t, kBatch>{});
    return FinishBatch<Need>(rng, b);
}
#endif

using TDrawFunction = uint32_t (*)(TRandom&);

template <uint32_t... Needs> constexpr auto MakePortableTable(std::integer_sequence<uint32_t, Needs...>) {
    return std::array<TDrawFunction, sizeof...(Needs)>{&DrawBatched<Needs + 1>...};
}
constexpr auto kPortableByNeed = MakePortableTable(std::make_integer_sequence<uint32_t, kStreets>{});

#if defined(__x86_64__)
template <uint32_t... Needs> constexpr auto MakeAvx2Table(std::integer_sequence<uint32_t, Needs...>) {
    return std::array<TDrawFunction, sizeof...(Needs)>{&DrawBatchedAvx2<Needs + 1>...};
}
constexpr auto kAvx2ByNeed = MakeAvx2Table(std::make_integer_sequence<uint32_t, kStreets>{});
#endif

const std::array<TDrawFunction, kStreets>& DrawTableForThisMachine() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return kAvx2ByNeed;
#endif
    return kPortableByNeed;
}

} // namespace

uint32_t DrawDistinctStreetsPlain(TRandom& rng, int32_t count) {
    return FinishOneByOne(rng, 0, 0, ClampCount(count));
}

uint32_t DrawDistinctStreetsPortable(TRandom& rng, int32_t count) {
    const uint32_t need = ClampCount(count);
    return need == 0 ? 0 : kPortableByNeed[need - 1](rng);
}

uint32_t DrawDistinctStreets(TRandom& rng, int32_t count) {
    // Chosen once: the processor does not change under a running program.
    static const auto& drawByNeed = DrawTableForThisMachine();
    const uint32_t need = ClampCount(count);
    return need == 0 ? 0 : drawByNeed[need - 1](rng);
}

} // namespace terzine
