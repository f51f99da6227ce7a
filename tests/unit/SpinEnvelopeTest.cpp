#include "input/SpinEnvelope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace terzine {
namespace {

// Runs of every length around the points where the columns merge: each
// column must hold exactly the envelope of the spins it covers, and the
// columns must cover every spin once, in order.
TEST(SpinEnvelopeTest, ColumnsCoverEverySpinOnceWithTheirExactEnvelope) {
    const std::vector<int64_t> lengths = {0, 1, 2, 1023, 1024, 1025, 2048, 2049, 5000, 70001};
    for (const int64_t length : lengths) {
        SCOPED_TRACE(length);
        std::vector<int64_t> balances, stakes;
        TSpinEnvelope envelope;
        for (int64_t spin = 1; spin <= length; ++spin) {
            // A wandering balance, with attacked and quiet spins.
            balances.push_back((spin * 7919) % 201 - 100);
            stakes.push_back(spin % 5 == 0 ? 0 : spin % 97);
            envelope.Push(balances.back(), stakes.back());
        }
        const std::vector<TChartColumn>& columns = envelope.Columns();
        EXPECT_EQ(envelope.Spins(), length);
        EXPECT_LE(columns.size(), TSpinEnvelope::kColumns);
        int64_t next = 1;
        for (const TChartColumn& column : columns) {
            ASSERT_EQ(column.FirstSpin, next);
            ASSERT_LE(column.LastSpin - column.FirstSpin + 1, envelope.Width());
            const auto from = balances.begin() + (column.FirstSpin - 1),
                       to = balances.begin() + column.LastSpin;
            EXPECT_EQ(column.MinBalance, *std::min_element(from, to));
            EXPECT_EQ(column.MaxBalance, *std::max_element(from, to));
            EXPECT_EQ(column.LastBalance, balances[column.LastSpin - 1]);
            EXPECT_EQ(column.MaxStake, *std::max_element(stakes.begin() + (column.FirstSpin - 1),
                                                         stakes.begin() + column.LastSpin));
            next = column.LastSpin + 1;
        }
        EXPECT_EQ(next, length + 1);
    }
}

TEST(SpinEnvelopeTest, StakesBeyondThirtyTwoBitsAreKeptAsTheLargest) {
    TSpinEnvelope envelope;
    envelope.Push(0, int64_t{1} << 40);
    EXPECT_EQ(envelope.Columns().front().MaxStake, UINT32_MAX);
}

} // namespace
} // namespace terzine
