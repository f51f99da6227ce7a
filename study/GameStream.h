#pragma once

// The random stream of one game of a study: Philox4x32-10 (Salmon et al.,
// 2011) keyed by the study's seed and counted by game and spin, so that every
// game has a stream of its own, any game can be replayed alone, and games
// never share stretches of one generator however many a study plays.
//
//   key     = (S mod 2^32, S div 2^32), S the study's seed;
//   counter = (j mod 2^32, j div 2^32, g mod 2^32, g div 2^32) for spin j
//             (0, 1, 2, ...) of game g; the block's words are w0..w3;
//   number  = (w0 * 37) >> 32;
//   streets = the twelve less the 3-subset number (w1 * 220) >> 32 of the
//             subsets {a < b < c} of 1..12 in lexicographic order.

#include <array>
#include <cstdint>

namespace terzine {

// The generator's name in reports and partial files.
constexpr const char* kStreamGenerator = "philox4x32-10";

using TPhiloxBlock = std::array<uint32_t, 4>;

// The raw generator, for checking it against published vectors.
TPhiloxBlock Philox4x32(const std::array<uint32_t, 4>& counter, const std::array<uint32_t, 2>& key);

// The block of spin `spin` of game `game` of the study seeded `seed`.
TPhiloxBlock StreamBlock(uint64_t seed, uint64_t game, uint64_t spin);

constexpr uint32_t kStreetSubsets = 220; // 12 choose 3

// The spin's number, 0..36, from the block's first word.
constexpr uint32_t StreamNumber(uint32_t w0) { return static_cast<uint32_t>((uint64_t{w0} * 37) >> 32); }

// The number, 0..219, of the subset of streets left unmarked after an
// automatic spin, from the block's second word.
constexpr uint32_t StreamSubset(uint32_t w1) {
    return static_cast<uint32_t>((uint64_t{w1} * kStreetSubsets) >> 32);
}

// Subset i of {a < b < c} in lexicographic order, as the mask of a, b and c.
inline constexpr auto kExcludedBySubset = [] {
    std::array<uint16_t, kStreetSubsets> subsets{};
    uint32_t i = 0;
    for (uint32_t a = 1; a <= 12; ++a)
        for (uint32_t b = a + 1; b <= 12; ++b)
            for (uint32_t c = b + 1; c <= 12; ++c)
                subsets[i++] =
                    static_cast<uint16_t>((1u << (a - 1)) | (1u << (b - 1)) | (1u << (c - 1)));
    return subsets;
}();

// The mask of the streets left unmarked by subset `index` (0..219).
constexpr uint32_t ExcludedStreets(uint32_t index) {
    return kExcludedBySubset[index];
}

// The nine streets marked after an automatic spin, from the block's second
// word, as a mask with bit s-1 for street s.
constexpr uint32_t StreamStreets(uint32_t w1) {
    return 0xfffu & ~ExcludedStreets(StreamSubset(w1));
}

struct TStreamSpin {
    int32_t Number = 0;
    uint32_t Streets = 0; // for an automatic spin: the streets to mark after it
};

// A game's spins, one after another, from spin 0.
class TGameStream {
  public:
    TGameStream(uint64_t seed, uint64_t game) : Seed(seed), Game(game) {}

    TStreamSpin Next() {
        const TPhiloxBlock block = StreamBlock(Seed, Game, Spin++);
        return {static_cast<int32_t>(StreamNumber(block[0])), StreamStreets(block[1])};
    }

  private:
    uint64_t Seed;
    uint64_t Game;
    uint64_t Spin = 0;
};

} // namespace terzine
