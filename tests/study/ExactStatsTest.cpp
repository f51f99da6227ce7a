// The study's figures as exact integers: wide arithmetic, merging the figures
// of separate shares of the games, and the spreads derived from them.

#include "GameWith.h"
#include "SameStats.h"

#include "report/StudyReport.h"
#include "study/Shard.h"
#include "study/Study.h"
#include "study/StudyStats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace terzine {
namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(WideIntTest, ArithmeticAndDecimalTextAreExact) {
    // 2^126 fits a signed 128-bit integer, but three times that does not, so the products below
    // have to be carried by TWideInt: the cube of `biggest`, 2^127 - 1, takes about 381 bits.
    const TBigInt big = TBigInt{1} << 126;
    const TBigInt biggest = std::numeric_limits<TBigInt>::max();
    const struct {
        TWideInt Value;
        const char* Decimal;
    } cases[] = {
        {TWideInt(), "0"},
        {TWideInt(-1), "-1"},
        {TWideInt(kMin), "-9223372036854775808"},
        {TWideInt(10000000000000000000ull), "10000000000000000000"}, // one 10^19 chunk
        {TWideInt(TBigInt{kMin} * kMin) * TWideInt(3), "255211775190703847597530955573826158592"},
        {-TWideInt(big) * TWideInt(big + 5),
         "-7237005577332262213973186563042994241254727000253708331795317259784280866816"},
        {-TWideInt(biggest) * TWideInt(biggest) * TWideInt(biggest),
         "-4925250774549309901534880012517951725548123341880193686925858436774199290547709261477934"
         "266526"
         "216329006041303875583"},
        {TWideInt(big) - TWideInt(big) + TWideInt(7) - TWideInt(9), "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Decimal);
        EXPECT_EQ(c.Value.ToDecimal(), c.Decimal);
        EXPECT_EQ(TWideInt::FromDecimal(c.Decimal), c.Value);
    }
}

TEST(WideIntTest, DecimalTextOutsideTheRangeOrMalformedIsRefused) {
    const std::string belowLimit = // 2^511 - 1
        "670390396497129854978701249910292306373968291029619668886178072186088201503677348840093714"
        "9083451"
        "713845015929093243025426876941405973284973216824503042047";
    // 2^511 - 1 ends in 7, so replacing the last digit by 8 gives 2^511 without a carry.
    const std::string atLimit = belowLimit.substr(0, belowLimit.size() - 1) + "8";
    // Magnitudes of 511 bits and more are refused: products of them could wrap.
    EXPECT_EQ(TWideInt::FromDecimal(belowLimit), std::nullopt);
    EXPECT_EQ(TWideInt::FromDecimal(atLimit), std::nullopt);
    // 155 nines exceed even 2^512, about 1.34 * 10^154, so this text is too large by its length
    // alone.
    EXPECT_EQ(TWideInt::FromDecimal(std::string(155, '9')), std::nullopt);
    // Besides plain garbage, "-0" and "01" are refused, which leaves zero and one a single
    // accepted spelling each.
    for (const char* text : {"", "-", "-0", "01", "1.0", "1e3", "+1", " 1", "1 ", "12a"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(TWideInt::FromDecimal(text), std::nullopt);
    }
}

TEST(WideIntTest, ConvertsToTheNearestLongDouble) {
    EXPECT_EQ(TWideInt(kMin).ToLongDouble(), -9223372036854775808.0L);
    // Powers of two and small integers are exact as long doubles, so == is a fair test. 2^200 also
    // goes past 128 bits, so a narrowing on the way would show.
    EXPECT_EQ((TWideInt(TBigInt{1} << 100) * TWideInt(TBigInt{1} << 100)).ToLongDouble(), 0x1p200L);
    EXPECT_EQ(TWideInt(-3).ToLongDouble(), -3.0L);
}

// Real games of both methods, then games at the ends of every figure.
std::vector<TGameResult> MixedGames() {
    std::vector<TGameResult> games;
    const std::atomic<bool> stop{false};
    for (TMethod method : {TMethod::Auto, TMethod::Manual}) {
        TStudyConfig config;
        config.MaxSpins = 3000;
        config.Seed = 77;
        config.Method = method;
        for (uint64_t index = 0; index < 60; ++index)
            games.push_back(*PlayStudyGame(config, index, stop));
    }
    // One record serves twice: the won game keeps the spins, stakes and attacks of the lost one at
    // their largest and changes the end and the balances. The square of kMin is 2^126, so sums of
    // squares leave 64 bits far behind.
    TGameResult extreme;
    extreme.End = TGameEnd::Lost;
    extreme.Spins = kMax;
    extreme.Balance = extreme.MinBalance = kMin;
    extreme.MaxStake = extreme.Staked = extreme.Attacks = kMax;
    // Placed among the real games, this extreme and the one added at the end fall into different
    // shares as soon as there are several.
    games.insert(games.begin() + 7, extreme);
    extreme.End = TGameEnd::Won;
    extreme.Balance = extreme.MaxBalance = kMax;
    extreme.MinBalance = 0;
    games.push_back(extreme);
    return games;
}

// The range is half open, and first == end gives the figures of no games, as happens when there
// are more shares than games.
TStudyStats StatsOf(const std::vector<TGameResult>& games, uint64_t first, uint64_t end) {
    TStudyStats stats;
    for (uint64_t i = first; i < end; ++i)
        stats.Add(games[i]);
    return stats;
}

TEST(StudyStatsMergeTest, AnySplitMergesToTheWholeInAnyOrder) {
    const std::vector<TGameResult> games = MixedGames();
    const uint64_t total = games.size();
    const TStudyStats whole = StatsOf(games, 0, total);
    TStudyOutcome wholeOutcome;
    wholeOutcome.Stats = whole;
    // Both outcomes are given nothing but their statistics, so equal report text shows that the
    // figures derived from them agree as well.
    const std::string wholeReport = StudyJson({}, Summarize({}, wholeOutcome));
    // One shard, a few, one game each, and more shards than games.
    for (uint64_t shards : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{7}, total, total + 5}) {
        SCOPED_TRACE(shards);
        std::vector<TStudyStats> parts;
        for (uint64_t k = 0; k < shards; ++k) {
            const TShardRange range = ShardGames(k, shards, total);
            parts.push_back(StatsOf(games, range.First, range.End));
        }
        TStudyStats forward, backward;
        for (const TStudyStats& part : parts)
            forward.Merge(part);
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            backward.Merge(*part);
        ExpectSameStats(forward, whole);
        ExpectSameStats(backward, whole);
        TStudyOutcome merged;
        merged.Stats = forward;
        EXPECT_EQ(StudyJson({}, Summarize({}, merged)), wholeReport);
    }
}

TEST(StudyStatsMergeTest, MergingNothingChangesNothing) {
    const std::vector<TGameResult> games = MixedGames();
    const TStudyStats whole = StatsOf(games, 0, games.size());
    // An empty record has to be neutral on either side. If its starting values passed for those of
    // a game, a figure could change in one of the two merges.
    TStudyStats merged = whole;
    merged.Merge(TStudyStats{});
    ExpectSameStats(merged, whole);
    TStudyStats fromEmpty;
    fromEmpty.Merge(whole);
    ExpectSameStats(fromEmpty, whole);
}

TEST(ShardGamesTest, ShardsCoverTheGamesOnceInOrder) {
    // With games and shards both at the largest int64_t, multiplying a shard's index by the number
    // of games can overflow 64 bits, so the borders have to come out right without relying on that
    // product.
    const uint64_t most = std::numeric_limits<int64_t>::max();
    for (uint64_t games : {uint64_t{0}, uint64_t{1}, uint64_t{10}, uint64_t{1000003}, most}) {
        for (uint64_t shards : {uint64_t{1}, uint64_t{3}, uint64_t{16}, most}) {
            SCOPED_TRACE(std::to_string(games) + " games in " + std::to_string(shards));
            EXPECT_EQ(ShardGames(0, shards, games).First, 0u);
            EXPECT_EQ(ShardGames(shards - 1, shards, games).End, games);
            for (uint64_t k : {uint64_t{0}, shards / 2, shards - 2}) {
                if (k + 1 >= shards) continue;
                const TShardRange range = ShardGames(k, shards, games);
                EXPECT_EQ(range.End, ShardGames(k + 1, shards, games).First);
                // Sizes differ by one game at the most: 10 games in 3 shards give 3 or 4 each, and
                // 10 in 16 give 0 or 1.
                EXPECT_LE(range.End - range.First, games / shards + 1);
                EXPECT_GE(range.End - range.First, games / shards);
            }
        }
    }
}

TEST(StudySpreadTest, LargeFiguresWithSmallSpreadKeepTheirSpread) {
    // Around 10^12 the squares reach 10^24, far past what a double holds
    // exactly: centred in floating point, the spread would be rounding noise.
    TStudyOutcome outcome;
    const int64_t offset = 1000000000000;
    for (int64_t k : {0, 2, 0, 2})
        outcome.Stats.Add(GameWith(-(offset + k), 10 * offset));
    // Mean -(10^12 + 1); sample variance 4/3, so the mean's standard error is 1/sqrt(3).
    const std::optional<TInterval> mean = MeanNetInterval(outcome.Stats);
    ASSERT_TRUE(mean);
    // 1.96 standard errors on either side make a 95% interval, here about 1.1316 each way. The
    // tolerance of 1e-3 allows for doubles near 10^12, which lie about 0.00012 apart.
    const double half = 1.959963984540054 / std::sqrt(3.0);
    EXPECT_NEAR(mean->Low, -1000000000001.0 - half, 1e-3);
    EXPECT_NEAR(mean->High, -1000000000001.0 + half, 1e-3);
    // Cost R = (4 * 10^12 + 4) / (4 * 10^13); residuals x - R y = k - 1 = -1, 1,
    // -1, 1: SE = sqrt(4 / 3 * 4) / (4 * 10^13).
    const TStudySummary s = Summarize({}, outcome);
    ASSERT_TRUE(s.CostErrorPercent);
    // The expected error is near 5.8e-12 percent, so an absolute tolerance of 1e-12 would be
    // coarse beside it; the ratio of the two is compared with 1 instead.
    EXPECT_NEAR(*s.CostErrorPercent / (100 * std::sqrt(16.0 / 3) / 4e13), 1.0, 1e-12);
}

TEST(StudySpreadTest, EqualGamesHaveNoSpreadAtAll) {
    TStudyOutcome outcome;
    for (int i = 0; i < 5; ++i)
        outcome.Stats.Add(GameWith(-123456789012345, 987654321098765));
    const std::optional<TInterval> mean = MeanNetInterval(outcome.Stats);
    ASSERT_TRUE(mean);
    // The figures lie below 2^53 and are exact as doubles, so with no spread both ends must equal
    // the mean under ==.
    EXPECT_EQ(mean->Low, -123456789012345.0);
    EXPECT_EQ(mean->High, -123456789012345.0);
    EXPECT_EQ(Summarize({}, outcome).CostErrorPercent, 0.0);
}

TEST(StudySpreadTest, TheMeanNeedsTwoGamesAndSurvivesExtremes) {
    TStudyStats stats;
    EXPECT_EQ(MeanNetInterval(stats), std::nullopt);
    stats.Add(GameWith(kMin, kMax));
    // The sample variance divides by n - 1, which is 0 for a single game, so there is no interval
    // until the second.
    EXPECT_EQ(MeanNetInterval(stats), std::nullopt);
    stats.Add(GameWith(kMax, kMax));
    const std::optional<TInterval> mean = MeanNetInterval(stats);
    ASSERT_TRUE(mean);
    // Mean -1/2; the standard error of the mean is (2^64 - 1) / 2, about 2^63.
    const double half = 1.959963984540054 * 0x1p63;
    // The mean of -1/2 vanishes beside a half width of about 1.8e19, so the two ends are minus and
    // plus that width to within rounding.
    EXPECT_NEAR(mean->Low / -half, 1.0, 1e-15);
    EXPECT_NEAR(mean->High / half, 1.0, 1e-15);
}

} // namespace
} // namespace terzine
