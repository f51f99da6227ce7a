/*
 * Compares two sets of figures with checks that do not stop at the first failure, so one run shows
 * each group that differs. Buckets turns a histogram into a list of pairs, which gtest can compare
 * and print.
 */
#pragma once

// Checks that two sets of study figures are the same in every count, sum,
// histogram bucket and extreme.

#include "study/StudyStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace terzine {

inline std::vector<std::pair<uint64_t, uint64_t>> Buckets(const TValueHistogram& histogram) {
    std::vector<std::pair<uint64_t, uint64_t>> buckets;
    histogram.ForEachBucket(
        [&](uint64_t bucket, uint64_t count) { buckets.emplace_back(bucket, count); });
    return buckets;
}

inline void ExpectSameStats(const TStudyStats& a, const TStudyStats& b) {
    EXPECT_EQ(a.Games, b.Games);
    EXPECT_EQ(a.EndCounts, b.EndCounts);
    // The pairs hold pointers, so won and lost games go through the same checks without being
    // copied.
    for (auto [x, y] :
         {std::pair{&a.WonSpins, &b.WonSpins}, std::pair{&a.LostSpins, &b.LostSpins}}) {
        EXPECT_EQ(x->Games, y->Games);
        EXPECT_TRUE(x->SpinSum == y->SpinSum);
        EXPECT_EQ(Buckets(x->Spins), Buckets(y->Spins));
        EXPECT_EQ(x->Spins.Count(), y->Spins.Count());
    }
    // On failure EXPECT_TRUE prints the expression and not the sums, so a debugger or extra output
    // is needed to see them.
    EXPECT_TRUE(a.TotalSpins == b.TotalSpins && a.BalanceSum == b.BalanceSum &&
                a.MinBalanceSum == b.MinBalanceSum);
    EXPECT_TRUE(a.MaxStakeSum == b.MaxStakeSum && a.AttackSum == b.AttackSum &&
                a.StakedSum == b.StakedSum);
    EXPECT_EQ(Buckets(a.MinBalanceDepth), Buckets(b.MinBalanceDepth));
    EXPECT_EQ(a.MinBalanceDepth.Count(), b.MinBalanceDepth.Count());
    EXPECT_EQ(a.WorstBalance, b.WorstBalance);
    EXPECT_EQ(a.HighestStake, b.HighestStake);
    // Compared without a tolerance: merged shards must give exactly the moments of the whole
    // study.
    EXPECT_EQ(a.Moments, b.Moments);
}

} // namespace terzine
