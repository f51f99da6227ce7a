// Percentiles, intervals and the cost's standard error of the study report.

#include "study/StudyStats.h"
#include "GameWith.h"
#include "report/StudyReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace terzine {
namespace {

// The rank is p times the count, rounded up and at least 1: of the values 1 to 100, 0.95 gives
// rank 95 and 0.0 gives rank 1, the smallest. The values go in from the largest down, so the order
// of adding must not matter.
TEST(ValueHistogramTest, NearestRankPercentilesOfSmallValuesAreExact) {
    TValueHistogram histogram;
    for (uint64_t value = 100; value >= 1; --value)
        histogram.Add(value);
    EXPECT_EQ(Percentile(histogram, 0.5), 50u);
    EXPECT_EQ(Percentile(histogram, 0.95), 95u);
    EXPECT_EQ(Percentile(histogram, 0.0), 1u);
    EXPECT_EQ(Percentile(histogram, 1.0), 100u);
    EXPECT_EQ(Percentile(TValueHistogram{}, 0.5), std::nullopt);
}

TEST(ValueHistogramTest, LargeValuesLandWithinTheBucketPrecision) {
    const uint64_t values[] = {131071,
                               131072,
                               131073,
                               (uint64_t{1} << 40) + 12345,
                               uint64_t{1} << 63,
                               std::numeric_limits<uint64_t>::max()};
    // From 2^17 = 131072 up a value may be reported low, by at most a 65536th of itself: 131073 by
    // 2 at most, 2^40 + 12345 by about 16.8 million.
    for (uint64_t value : values) {
        SCOPED_TRACE(value);
        TValueHistogram histogram;
        histogram.Add(value);
        const uint64_t reported = *Percentile(histogram, 0.5);
        EXPECT_LE(reported, value);
        EXPECT_LE(static_cast<double>(value - reported), static_cast<double>(value) / 65536);
        if (value < (uint64_t{1} << 17)) {
            EXPECT_EQ(reported, value);
        }
    }
}

TEST(ValueHistogramTest, ValuesOfManyMagnitudesKeepTheirOrder) {
    TValueHistogram histogram;
    const uint64_t values[] = {7, 70000, 1u << 20, uint64_t{1} << 33, uint64_t{1} << 50};
    for (uint64_t value : values)
        histogram.Add(value);
    // Ranks start at 1, so rank 2 is values[1], 70000. The powers of two above 2^17 are expected
    // back exactly, though values of that size may be rounded down.
    for (uint64_t rank = 1; rank <= 5; ++rank)
        EXPECT_EQ(histogram.ValueAtRank(rank), values[rank - 1]);
}

TEST(ValueHistogramTest, LowestBalancePercentileCountsFromTheDeepestGame) {
    TValueHistogram depths; // balances 0, -1, ..., -99 stored as 0 .. 99
    for (uint64_t depth = 0; depth < 100; ++depth)
        depths.Add(depth);
    // The deepest five of the 100 games are 99, 98, 97, 96 and 95, so the 5% point is -95. Taking
    // the 95th percentile of the depths and negating it would give rank 95, which is depth 94.
    EXPECT_EQ(PercentileOfNegated(depths, 0.05), -95);
    EXPECT_EQ(PercentileOfNegated(depths, 0.5), -50);
    EXPECT_EQ(PercentileOfNegated(TValueHistogram{}, 0.05), std::nullopt);
}

struct TWilsonCase {
    uint64_t Hits, Trials;
    double Low, High;
};

TEST(WilsonIntervalTest, MatchesTheScoreInterval) {
    // No hits and all hits mirror each other: 0.7224... is 1 - 0.2775..., and the outer bound is 0
    // or 1.
    const TWilsonCase cases[] = {
        {0, 10, 0.0, 0.2775327998628892},
        {10, 10, 0.7224672001371107, 1.0},
        {5, 10, 0.236593090512564, 0.7634069094874361},
        {894, 1000, 0.8733895811764342, 0.9115949331369485},
    };
    for (const TWilsonCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Hits) + " of " + std::to_string(c.Trials));
        const auto interval = WilsonInterval(c.Hits, c.Trials);
        ASSERT_TRUE(interval);
        EXPECT_NEAR(interval->Low, c.Low, 1e-12);
        EXPECT_NEAR(interval->High, c.High, 1e-12);
    }
    EXPECT_EQ(WilsonInterval(0, 0), std::nullopt);
}

TStudyOutcome OutcomeOf(std::initializer_list<TGameResult> games) {
    TStudyOutcome outcome;
    for (const TGameResult& game : games)
        outcome.Stats.Add(game);
    // Stats.Add counts only into Stats, so GamesDone is set here to agree with it.
    outcome.GamesDone = outcome.Stats.Games;
    return outcome;
}

TEST(CostTest, GamesWithOneCostRatioHaveNoStandardError) {
    // Each game loses a tenth of its stakes, 35 of 350 in all, so every residual from the 10% cost
    // is zero.
    const TStudySummary s =
        Summarize({}, OutcomeOf({GameWith(-10, 100), GameWith(-20, 200), GameWith(-5, 50)}));
    ASSERT_TRUE(s.CostPercent && s.CostErrorPercent);
    EXPECT_DOUBLE_EQ(*s.CostPercent, 10.0);
    EXPECT_LT(*s.CostErrorPercent, 1e-6); // zero but for rounding
}

TEST(CostTest, StandardErrorFollowsTheSpreadOfTheGames) {
    // Losses 0 and 20 on 100 staked each: cost 10%, residuals -10 and +10,
    // so SE = sqrt(2 / 1 * 200) / 200 = 10%.
    const TStudySummary s = Summarize({}, OutcomeOf({GameWith(0, 100), GameWith(-20, 100)}));
    ASSERT_TRUE(s.CostPercent && s.CostErrorPercent);
    EXPECT_DOUBLE_EQ(*s.CostPercent, 10.0);
    EXPECT_NEAR(*s.CostErrorPercent, 10.0, 1e-9);
}

TEST(CostTest, NothingStakedGivesNoCost) {
    // With a staked sum of zero the ratio has no value, even though two games were counted.
    const TStudySummary s = Summarize({}, OutcomeOf({GameWith(0, 0), GameWith(0, 0)}));
    EXPECT_EQ(s.CostPercent, std::nullopt);
    EXPECT_EQ(s.CostErrorPercent, std::nullopt);
}

TEST(StudyStatsTest, SaturatedFiguresNeitherWrapNorOverflowTheSums) {
    // The loss is 2^63, which does not fit in int64_t once negated, against 2^63 - 1 staked: 100%
    // but for rounding.
    TGameResult extreme;
    extreme.Balance = std::numeric_limits<int64_t>::min();
    extreme.MinBalance = std::numeric_limits<int64_t>::min();
    extreme.Staked = std::numeric_limits<int64_t>::max();
    extreme.End = TGameEnd::Lost;
    const TStudySummary s = Summarize({}, OutcomeOf({extreme, extreme}));
    // The cast comes before the doubling, as -2^64 does not fit in 64 signed bits.
    EXPECT_EQ(s.Net, 2 * static_cast<TBigInt>(std::numeric_limits<int64_t>::min()));
    EXPECT_EQ(s.WorstBalance, std::numeric_limits<int64_t>::min());
    EXPECT_EQ(s.LowestBalanceP5, std::numeric_limits<int64_t>::min());
    ASSERT_TRUE(s.CostPercent);
    EXPECT_NEAR(*s.CostPercent, 100.0, 1e-9);
}

} // namespace
} // namespace terzine
