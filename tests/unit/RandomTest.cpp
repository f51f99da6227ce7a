#include "core/Random.h"
#include "core/StreetDraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

namespace terzine {
namespace {

TEST(RandomTest, RandomIntAdvancesTheSeedThenScalesIt) {
    struct TCase {
        uint32_t Seed;
        uint32_t N;
        uint32_t NextSeed;
        uint32_t Value;
    };
    // Worked by hand: next = seed * 134775813 + 1 mod 2^32, value = n * next >> 32.
    const TCase cases[] = {
        // 0 * m + 1 = 1; 37 * 1 >> 32 = 0.
        {0, 37, 1, 0},
        // 1 * m + 1 = 134775814; 37 * 134775814 = 4986705118 = 1 * 2^32 + 691737822.
        {1, 37, 134775814, 1},
        // (2^32 - 1) * m + 1 = 2^32 - 134775812 = 4160191484;
        // 37 * 4160191484 = 153927084908 = 35 * 2^32 + 3603229548.
        {0xFFFFFFFFu, 37, 4160191484u, 35},
        // 12 * 4160191484 = 49922297808 = 11 * 2^32 + 2677657552.
        {0xFFFFFFFFu, 12, 4160191484u, 11},
        // n = 1 and n = 0 always give 0 but still advance the seed.
        {0xFFFFFFFFu, 1, 4160191484u, 0},
        {1, 0, 134775814, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.Seed) + " n " + std::to_string(c.N));
        TRandom rng(c.Seed);
        EXPECT_EQ(rng.RandomInt(c.N), c.Value);
        EXPECT_EQ(rng.GetSeed(), c.NextSeed);
    }
}

TEST(RandomTest, RandomInt37CoversTheWholeWheelAndNothingElse) {
    TRandom rng(7);
    bool seen[37] = {};
    for (int i = 0; i < 10000; ++i) {
        const uint32_t n = rng.RandomInt(37);
        ASSERT_LT(n, 37u);
        seen[n] = true;
    }
    for (int n = 0; n < 37; ++n)
        EXPECT_TRUE(seen[n]) << "never drew " << n;
}

TEST(RandomTest, SeedFromTimeOfDayCountsMillisecondsSinceMidnight) {
    struct TCase {
        uint32_t Hour, Minute, Second, Millisecond;
        uint32_t Seed;
    };
    const TCase cases[] = {
        {0, 0, 0, 0, 0},       {0, 0, 1, 0, 1000},          {0, 1, 0, 0, 60000},
        {1, 0, 0, 0, 3600000}, {12, 34, 56, 789, 45296789}, {23, 59, 59, 999, 86399999},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Minute) + ":" +
                     std::to_string(c.Second) + "." + std::to_string(c.Millisecond));
        EXPECT_EQ(SeedFromTimeOfDay(c.Hour, c.Minute, c.Second, c.Millisecond), c.Seed);
    }
}

uint32_t UtcMillisecondOfDay() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms % (24LL * 60 * 60 * 1000));
}

// Midnight passes at most once while the seed is taken twice, so the
// second measurement at the latest falls within one day.
TEST(RandomTest, RandomizeSeedsFromTheCurrentUtcTimeOfDay) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        TRandom rng(0xDEADBEEFu);
        const uint32_t before = UtcMillisecondOfDay();
        rng.Randomize();
        const uint32_t after = UtcMillisecondOfDay();
        if (after < before) continue; // midnight passed meanwhile
        EXPECT_GE(rng.GetSeed(), before);
        EXPECT_LE(rng.GetSeed(), after);
        return;
    }
    ADD_FAILURE() << "midnight passed twice";
}

// The plain draw loop, written out again so the count of draws is visible.
uint32_t DrawsToMark(uint32_t seed, int32_t count) {
    TRandom rng(seed);
    uint32_t marks = 0;
    uint32_t draws = 0;
    while (std::popcount(marks) < count) {
        marks |= 1u << rng.RandomInt(12);
        ++draws;
    }
    return draws;
}

TEST(StreetDrawTest, FastDrawMatchesPlainLoopInMarksAndSeed) {
    const int32_t counts[] = {INT32_MIN, -1, 0, 1,  2,  3,  4,  5,   6,
                              7,         8,  9, 10, 11, 12, 13, 100, INT32_MAX};
    uint32_t longestDraw = 0;
    TRandom seeds(12345);
    for (int i = 0; i < 3000; ++i) {
        // Fixed seeds at the ends of the range first, then a spread of others.
        const uint32_t seed = i == 0   ? 0u
                              : i == 1 ? 0xFFFFFFFFu
                              : i == 2 ? 1u
                                       : seeds.RandomInt(0xFFFFFFFFu);
        for (int32_t count : counts) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " count " + std::to_string(count));
            TRandom fast(seed);
            TRandom portable(seed);
            TRandom plain(seed);
            const uint32_t fastMarks = DrawDistinctStreets(fast, count);
            const uint32_t portableMarks = DrawDistinctStreetsPortable(portable, count);
            const uint32_t plainMarks = DrawDistinctStreetsPlain(plain, count);
            ASSERT_EQ(fastMarks, plainMarks);
            ASSERT_EQ(fast.GetSeed(), plain.GetSeed());
            ASSERT_EQ(portableMarks, plainMarks);
            ASSERT_EQ(portable.GetSeed(), plain.GetSeed());
            const int expectedStreets = count < 0 ? 0 : count > 12 ? 12 : count;
            ASSERT_EQ(std::popcount(fastMarks), expectedStreets);
            ASSERT_EQ(fastMarks & ~0xFFFu, 0u) << "a bit beyond street 12";
        }
        longestDraw = std::max(longestDraw, DrawsToMark(seed, 12));
    }
    // Twelve streets often need several batches of draws; make sure the seeds
    // above reached that path.
    EXPECT_GT(longestDraw, 48u);
}

TEST(StreetDrawTest, FastDrawStaysInStepWithPlainLoopOverALongSequence) {
    TRandom fast(99);
    TRandom plain(99);
    for (int i = 0; i < 100000; ++i) {
        const uint32_t number = fast.RandomInt(37);
        ASSERT_EQ(number, plain.RandomInt(37));
        ASSERT_EQ(DrawDistinctStreets(fast, 9), DrawDistinctStreetsPlain(plain, 9)) << "spin " << i;
        ASSERT_EQ(fast.GetSeed(), plain.GetSeed()) << "spin " << i;
    }
}

TEST(StreetDrawTest, SpinsDrawnAheadMatchTheGeneratorSpinBySpin) {
    struct TCase {
        int32_t Count;
        uint32_t Seed;
        int Spins;
    };
    // Nine streets, as every run draws, from several seeds, and the other
    // counts the draw takes, down to none and beyond twelve.
    const TCase cases[] = {
        {9, 1, 100000}, {9, 0, 20000}, {9, 0xFFFFFFFFu, 20000}, {1, 5, 5000},  {8, 6, 5000},
        {12, 7, 5000},  {0, 8, 100},   {13, 9, 1000},           {-1, 10, 100},
    };
    // Blocks of every size the caller may ask for, past the draws computed
    // at a time.
    const size_t blocks[] = {1, 2, 7, 256, 5000};
    int longDraws = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.Count) + " seed " + std::to_string(c.Seed));
        TAutoSpinDraws ahead(c.Seed, c.Count);
        TRandom plain(c.Seed);
        std::vector<TDrawnSpin> spins;
        for (int spin = 0, block = 0; spin < c.Spins; ++block) {
            spins.resize(std::min<size_t>(blocks[block % std::size(blocks)], c.Spins - spin));
            ahead.Draw(spins.data(), spins.size());
            for (const TDrawnSpin& drawn : spins) {
                ASSERT_EQ(drawn.Number, static_cast<int32_t>(plain.RandomInt(37)))
                    << "spin " << spin;
                if (c.Count == 9 && DrawsToMark(plain.GetSeed(), 9) > 32) ++longDraws;
                ASSERT_EQ(drawn.Streets, DrawDistinctStreetsPlain(plain, c.Count))
                    << "spin " << spin;
                ++spin;
            }
        }
    }
    // The rare spins whose nine streets take more than 32 draws are finished
    // one draw at a time; make sure the seeds above reached them.
    EXPECT_GT(longDraws, 10);
}

TEST(StreetDrawTest, AutomaticSpinDrawsMatchIndependentReference) {
    // Each spin draws its number, then nine streets; the sums of number plus
    // street mask were computed by a separate C program.
    struct TCase {
        uint32_t Seed;
        int Spins;
        uint64_t Sum;
    };
    const TCase cases[] = {
        {1, 1000, 3082666},
        {7, 1000, 3053133},
        {4294967295u, 1000, 3107419},
        {1, 100000, 308525248},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.Seed) + " spins " + std::to_string(c.Spins));
        TRandom rng(c.Seed);
        uint64_t sum = 0;
        for (int i = 0; i < c.Spins; ++i) {
            sum += rng.RandomInt(37);
            sum += DrawDistinctStreets(rng, 9);
        }
        EXPECT_EQ(sum, c.Sum);
    }
}

} // namespace
} // namespace terzine
