// The per-game stream: the generator against the published known-answer
// vectors of Philox4x32-10, the stream's definition of numbers and streets
// from the block's words, and the batches of eight blocks computed with
// vectors against the library's one at a time.

#include "study/GameStream.h"
#include "study/StreamBatch.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <set>
#include <vector>

namespace terzine {
namespace {

struct TKnownAnswer {
    std::array<uint32_t, 4> Counter;
    std::array<uint32_t, 2> Key;
    TPhiloxBlock Expected;
};

// Random123's kat_vectors for philox4x32_10.
const TKnownAnswer kKnownAnswers[] = {
    {{0, 0, 0, 0}, {0, 0}, {0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}},
    {{0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff},
     {0xffffffff, 0xffffffff},
     {0x408f276d, 0x41c83b0e, 0xa20bc7c6, 0x6d5451fd}},
    {{0x243f6a88, 0x85a308d3, 0x13198a2e, 0x03707344},
     {0xa4093822, 0x299f31d0},
     {0xd16cfe09, 0x94fdcceb, 0x5001e420, 0x24126ea1}},
};

TEST(GameStreamTest, PhiloxGivesThePublishedKnownAnswers) {
    for (const TKnownAnswer& k : kKnownAnswers)
        EXPECT_EQ(Philox4x32(k.Counter, k.Key), k.Expected);
}

TEST(GameStreamTest, CounterAndKeyAreLaidOutAsPublished) {
    // Spin j of game g: counter (j lo, j hi, g lo, g hi); key (S lo, S hi).
    const uint64_t seed = 0x299f31d0a4093822ull;
    const uint64_t game = 0x0370734413198a2eull;
    const uint64_t spin = 0x85a308d3243f6a88ull;
    EXPECT_EQ(StreamBlock(seed, game, spin), kKnownAnswers[2].Expected);
    EXPECT_EQ(StreamBlock(0, 0, 0), kKnownAnswers[0].Expected);
}

TEST(GameStreamTest, SubsetsAreTheTriplesInLexicographicOrder) {
    EXPECT_EQ(ExcludedStreets(0), 0b111u);                             // {1,2,3}
    EXPECT_EQ(ExcludedStreets(1), 0b1011u);                            // {1,2,4}
    EXPECT_EQ(ExcludedStreets(9), (1u << 0) | (1u << 1) | (1u << 11)); // {1,2,12}
    EXPECT_EQ(ExcludedStreets(10), 0b1101u);                           // {1,3,4}
    EXPECT_EQ(ExcludedStreets(219), 0b111u << 9);                      // {10,11,12}
    std::set<uint32_t> distinct;
    for (uint32_t i = 0; i < kStreetSubsets; ++i) {
        EXPECT_EQ(std::popcount(ExcludedStreets(i)), 3);
        distinct.insert(ExcludedStreets(i));
    }
    EXPECT_EQ(distinct.size(), kStreetSubsets);
}

TEST(GameStreamTest, WordsMapToNumbersAndNineStreets) {
    struct TCase {
        uint32_t Word;
        uint32_t Number;
        uint32_t Streets;
    };
    const TCase cases[] = {
        {0, 0, 0xfffu & ~0b111u},
        {0xffffffff, 36, 0xfffu & ~(0b111u << 9)},
        // Subset 110 is {3,5,8}: 55 triples begin with 1, 45 with 2, 8 with
        // {3,4}, and {3,5,6}, {3,5,7}, {3,5,8} follow.
        {0x80000000, 18, 0xfffu & ~((1u << 2) | (1u << 4) | (1u << 7))},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(StreamNumber(c.Word), c.Number) << c.Word;
        EXPECT_EQ(StreamStreets(c.Word), c.Streets) << c.Word;
    }
}

// Game 12 of seed 7, spin by spin, as a separate implementation of the
// generator and of the stream's rules gives it (written in Python from the
// published definition and checked against the known answers above).
TEST(GameStreamTest, GameStreamWalksTheSpinsOfItsGame) {
    struct TSpin {
        int32_t Number;
        uint32_t Unmarked; // the streets left out, as a mask
    };
    const auto streets = [](uint32_t a, uint32_t b, uint32_t c) {
        return (1u << (a - 1)) | (1u << (b - 1)) | (1u << (c - 1));
    };
    const TSpin expected[] = {{27, streets(2, 8, 12)},
                              {23, streets(6, 7, 10)},
                              {11, streets(4, 6, 9)},
                              {36, streets(2, 7, 11)},
                              {4, streets(1, 2, 3)}};
    TGameStream stream(7, 12);
    for (const TSpin& spin : expected) {
        const TStreamSpin next = stream.Next();
        EXPECT_EQ(next.Number, spin.Number);
        EXPECT_EQ(next.Streets, 0xfffu & ~spin.Unmarked);
    }
}

// Every block of the batch of (seed, game, first), word for word.
void ExpectBatchOfStreamBlocks(uint64_t seed, uint64_t game, uint64_t first) {
    const TPhiloxRoundKeys keys(seed);
    std::array<uint32_t, kSpinsPerBatch> w0{};
    std::array<uint32_t, kSpinsPerBatch> w1{};
    StoreStreamWords(keys, game, first, w0.data(), w1.data());
    for (uint32_t i = 0; i < kSpinsPerBatch; ++i) {
        const TPhiloxBlock block = StreamBlock(seed, game, first + i);
        ASSERT_EQ(w0[i], block[0]) << "seed " << seed << " game " << game << " spin " << first + i;
        ASSERT_EQ(w1[i], block[1]) << "seed " << seed << " game " << game << " spin " << first + i;
    }
}

TEST(GameStreamTest, VectorBatchesGiveTheLibrarysBlocks) {
    if (!StreamBatchAvailable()) GTEST_SKIP() << "this processor has no AVX2";
    // Words of 0 and all ones, and spins whose low word wraps inside a batch.
    const uint64_t seeds[] = {0,         1, 0xffffffffu, uint64_t{1} << 32, 0x9E3779B97F4A7C15u,
                              UINT64_MAX};
    const uint64_t games[] = {0,         1, 0xffffffffu, uint64_t{1} << 32, 0x0123456789abcdefu,
                              UINT64_MAX};
    const uint64_t firsts[] = {
        0, 8, 0xfffffffcu, 0xffffffffu, uint64_t{1} << 32, 0x1fffffffau, UINT64_MAX - 7};
    for (uint64_t seed : seeds)
        for (uint64_t game : games)
            for (uint64_t first : firsts)
                ExpectBatchOfStreamBlocks(seed, game, first);
    std::mt19937_64 random(15);
    for (int i = 0; i < 2000; ++i)
        ExpectBatchOfStreamBlocks(random(), random(), random());
}

} // namespace
} // namespace terzine
