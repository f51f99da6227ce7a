#include "core/StreetDraw.h"

#include <array>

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

template <uint32_t Need, uint32_t J> inline void DrawStep(TBatchState& b) {
    MarkStreet(b.Marks, b.Repeats, StreetOfSeed(kJump.mul[J] * b.Seed + kJump.add[J]));
    // Fewer than Need draws can never mark Need streets.
    if constexpr (J >= Need) {
        CountIfReached<Need, J>(b.Repeats, b.Reached);
        b.Prefix[J] = b.Marks;
    }
}

template <uint32_t Need, uint32_t... J>
inline void DrawBatch(TBatchState& b, std::integer_sequence<uint32_t, J...>) {
    (DrawStep<Need, J + 1>(b), ...);
}

template <uint32_t Need> uint32_t DrawBatched(TRandom& rng) {
    TBatchState b;
    b.Seed = rng.GetSeed();
    DrawBatch<Need>(b, std::make_integer_sequence<uint32_t, kBatch>{});
    if (b.Reached > 0) {
        const uint32_t used = kBatch + 1 - b.Reached;
        rng.SetSeed(kJump.mul[used] * b.Seed + kJump.add[used]);
        return b.Prefix[used];
    }
    rng.SetSeed(kJump.mul[kBatch] * b.Seed + kJump.add[kBatch]);
    return FinishOneByOne(rng, b.Marks, kBatch - b.Repeats, Need);
}

template <uint32_t... Needs>
constexpr auto MakeDispatch(std::integer_sequence<uint32_t, Needs...>) {
    return std::array<uint32_t (*)(TRandom&), sizeof...(Needs)>{&DrawBatched<Needs + 1>...};
}

constexpr auto kDrawByNeed = MakeDispatch(std::make_integer_sequence<uint32_t, kStreets>{});

} // namespace

uint32_t DrawDistinctStreetsPlain(TRandom& rng, int32_t count) {
    return FinishOneByOne(rng, 0, 0, ClampCount(count));
}

uint32_t DrawDistinctStreets(TRandom& rng, int32_t count) {
    const uint32_t need = ClampCount(count);
    return need == 0 ? 0 : kDrawByNeed[need - 1](rng);
}

} // namespace terzine
