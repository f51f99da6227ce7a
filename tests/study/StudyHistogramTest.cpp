// Histograms that grow to the range of the values they are given.

#include "study/StudyHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace terzine {
namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

std::vector<int64_t> Range(int64_t first, int64_t last, int64_t step) {
    std::vector<int64_t> values;
    for (int64_t v = first; step > 0 ? v <= last : v >= last; v += step)
        values.push_back(v);
    return values;
}

std::vector<int64_t> Random(unsigned seed, int64_t low, int64_t high) {
    std::mt19937_64 engine(seed);
    std::uniform_int_distribution<int64_t> draw(low, high);
    std::vector<int64_t> values(5000);
    for (int64_t& v : values)
        v = draw(engine);
    return values;
}

struct TCase {
    const char* Name;
    std::vector<int64_t> Values;
};

// Whatever order the values come in, each is counted in the one bin whose
// range holds it, the used bins are the first and last that hold one, and
// the extremes are those of the values.
TEST(GrowingHistogramTest, EveryValueIsCountedInTheBinThatHoldsIt) {
    const std::vector<TCase> cases = {
        {"one value", {-17}},
        {"rising", Range(0, 1000, 1)},
        {"falling", Range(1000, -1000, -3)},
        {"first value in the middle", {0, -5000, 5000, -1, 1, 4999, -5000}},
        {"the ends of int64", {0, kMax, kMin, kMax - 1, kMin + 1, -1}},
        {"balances of a study", Random(1, -1000, 60)},
        {"wide random", Random(2, kMin / 4, kMax / 2)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGrowingHistogram histogram;
        for (int64_t v : c.Values)
            histogram.Add(v);
        ASSERT_EQ(histogram.Count(), c.Values.size());

        std::array<uint64_t, TGrowingHistogram::kBins> expected{};
        int first = TGrowingHistogram::kBins, last = -1;
        for (int64_t v : c.Values) {
            ASSERT_GE(v, histogram.BinLow(0));
            ASSERT_LT(v, histogram.BinLow(TGrowingHistogram::kBins));
            const int bin = static_cast<int>((v - histogram.BinLow(0)) / histogram.BinWidth());
            ++expected[bin];
            first = std::min(first, bin);
            last = std::max(last, bin);
        }
        for (int bin = 0; bin < TGrowingHistogram::kBins; ++bin)
            EXPECT_EQ(histogram.BinCount(bin), expected[bin]) << "bin " << bin;
        EXPECT_EQ(histogram.Lowest(), *std::min_element(c.Values.begin(), c.Values.end()));
        EXPECT_EQ(histogram.Highest(), *std::max_element(c.Values.begin(), c.Values.end()));
        EXPECT_EQ(histogram.FirstUsedBin(), first);
        EXPECT_EQ(histogram.LastUsedBin(), last);
    }
}

// Values that fit in the bins keep them one unit wide: a narrow range is
// drawn exactly.
TEST(GrowingHistogramTest, ValuesWithinTheBinsKeepThemOneUnitWide) {
    TGrowingHistogram histogram;
    for (int64_t v : Range(-10, TGrowingHistogram::kBins - 11, 1))
        histogram.Add(v);
    EXPECT_EQ(histogram.BinWidth(), 1);
    EXPECT_EQ(histogram.BinLow(0), -10);
    histogram.Add(TGrowingHistogram::kBins - 10);
    EXPECT_EQ(histogram.BinWidth(), 2);
}

} // namespace
} // namespace terzine
