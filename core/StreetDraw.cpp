#include "core/StreetDraw.h"

namespace terzine {
namespace {

constexpr uint32_t kStreets = 12;

// Nine distinct streets out of twelve take about 15 draws on average and
// rarely more than 24. Computing a fixed batch of seeds by jump-ahead breaks
// the serial multiply chain and, with the stopping point found arithmetically,
// avoids the mispredicted "already marked?" branch of the plain loop.
constexpr int kBatch = 24;

struct TJumpTable {
    uint32_t mul[kBatch + 1];
    uint32_t add[kBatch + 1];
};

// seed after j steps = mul[j] * seed + add[j] (mod 2^32).
constexpr TJumpTable MakeJumpTable() {
    TJumpTable t{};
    t.mul[0] = 1;
    t.add[0] = 0;
    for (int j = 1; j <= kBatch; ++j) {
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

} // namespace

uint32_t DrawDistinctStreetsPlain(TRandom& rng, int32_t count) {
    const uint32_t need = ClampCount(count);
    uint32_t marks = 0;
    for (uint32_t found = 0; found < need;) {
        const uint32_t bit = 1u << rng.RandomInt(kStreets);
        if ((marks & bit) == 0) {
            marks |= bit;
            ++found;
        }
    }
    return marks;
}

uint32_t DrawDistinctStreets(TRandom& rng, int32_t count) {
    const uint32_t need = ClampCount(count);
    if (need == 0) return 0;
    uint32_t seed = rng.GetSeed();
    uint32_t marks = 0;
    uint32_t distinct = 0;
    for (;;) {
        uint32_t chosen = 0;
        uint32_t shortDraws = 0; // draws of this batch after which too few were marked
#pragma GCC unroll 32
        for (int j = 1; j <= kBatch; ++j) {
            const uint32_t s = kJump.mul[j] * seed + kJump.add[j];
            const uint32_t bit = 1u << static_cast<uint32_t>((uint64_t{kStreets} * s) >> 32);
            distinct += (marks & bit) == 0;
            marks |= bit;
            shortDraws += distinct < need;
            // Every prefix holding exactly `need` streets is the same set, so
            // OR-ing them all in picks it without a branch.
            chosen |= marks & (0u - static_cast<uint32_t>(distinct == need));
        }
        if (distinct >= need) {
            const uint32_t used = shortDraws + 1;
            rng.SetSeed(kJump.mul[used] * seed + kJump.add[used]);
            return chosen;
        }
        seed = kJump.mul[kBatch] * seed + kJump.add[kBatch];
    }
}

} // namespace terzine
