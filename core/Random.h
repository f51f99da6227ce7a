#pragma once

#include <cstdint>

namespace terzine {

// The program's one pseudo-random generator: a 32-bit linear congruential
// sequence whose draws are reproducible from the seed alone, so a recorded
// seed replays a whole game.
class TRandom {
public:
    static constexpr uint32_t kMultiplier = 134775813u;
    static constexpr uint32_t kIncrement = 1u;

    explicit TRandom(uint32_t seed = 0) : Seed(seed) {}

    // A value in 0..n-1: the high half of n times the advanced seed.
    uint32_t RandomInt(uint32_t n) {
        Advance();
        return ValueOfSeed(Seed, n);
    }

    // What RandomInt(n) gives when it advances the seed to `seed`.
    static uint32_t ValueOfSeed(uint32_t seed, uint32_t n) {
        return static_cast<uint32_t>((uint64_t{n} * seed) >> 32);
    }

    // Seeds from the UTC time of day in milliseconds.
    void Randomize();

    uint32_t GetSeed() const { return Seed; }
    void SetSeed(uint32_t seed) { Seed = seed; }

    void Advance() { Seed = Seed * kMultiplier + kIncrement; }

private:
    uint32_t Seed;
};

// Seeds up to N steps ahead: after j steps the seed is Mul[j] * seed + Add[j]
// (mod 2^32). Batched draws use it to compute many seeds at once instead of
// waiting on the serial multiply chain.
template <uint32_t N>
struct TJumpTable {
    uint32_t Mul[N + 1];
    uint32_t Add[N + 1];
};

template <uint32_t N>
constexpr TJumpTable<N> MakeJumpTable() {
    TJumpTable<N> t{};
    t.Mul[0] = 1;
    t.Add[0] = 0;
    for (uint32_t j = 1; j <= N; ++j) {
        t.Mul[j] = t.Mul[j - 1] * TRandom::kMultiplier;
        t.Add[j] = t.Add[j - 1] * TRandom::kMultiplier + TRandom::kIncrement;
    }
    return t;
}

// The seed that Randomize derives from a UTC time of day.
constexpr uint32_t SeedFromTimeOfDay(uint32_t hour, uint32_t minute, uint32_t second,
                                     uint32_t millisecond) {
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

} // namespace terzine
