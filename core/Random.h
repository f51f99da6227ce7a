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
        return static_cast<uint32_t>((uint64_t{n} * Seed) >> 32);
    }

    // Seeds from the UTC time of day in milliseconds.
    void Randomize();

    uint32_t GetSeed() const { return Seed; }
    void SetSeed(uint32_t seed) { Seed = seed; }

    void Advance() { Seed = Seed * kMultiplier + kIncrement; }

private:
    uint32_t Seed;
};

// The seed that Randomize derives from a UTC time of day.
constexpr uint32_t SeedFromTimeOfDay(uint32_t hour, uint32_t minute, uint32_t second,
                                     uint32_t millisecond) {
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

} // namespace terzine
