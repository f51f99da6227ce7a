// How the reports and pages write their numbers: the cases where a figure
// would read wrong without anything failing (a lost or kept minus on zero, a
// sum past 64 bits, a missing value, the wheel's edge typed apart from its
// constant).

#include "report/NumberText.h"
#include "core/Wheel.h"
#include "report/StudyFigures.h"
#include "report/StudyReport.h"
#include "report/html/HtmlCaptions.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <limits>
#include <random>
#include <string>

namespace terzine {
namespace {

// FixedText and WithIntervalText print the number as given, while PercentText multiplies a
// fraction by 100 first: 0.88951 becomes 88.95%, but 2.5 with the suffix "%" stays 2.50%. Dropping
// the minus concerns only a number whose printed digits are all zero, so -0.001 becomes 0.00 and
// -0.5 stays -0.50.
TEST(NumberTextTest, TextsOfNumbersPercentsAndIntervals) {
    const TInterval interval{0.87664, 0.90386};
    // The lower end rounds to zero at two decimals, which shows whether the choice about the minus
    // reaches the ends of an interval too.
    const TInterval aroundZero{-0.001, 0.25};
    struct TCase {
        std::string Text, Expected;
    };
    const TCase cases[] = {
        {FixedText(-0.001, 2), "-0.00"},
        {FixedText(-0.001, 2, TMinusZero::Dropped), "0.00"},
        {FixedText(-0.5, 2, TMinusZero::Dropped), "-0.50"},
        {FixedText(std::optional<double>(), 2), kNoValue},
        {WholeText(std::optional<int64_t>()), kNoValue},
        {WholeText(std::optional<int64_t>(-7)), "-7"},
        {PercentText(0.88951), "88.95%"},
        {PercentText(0.88951, 4), "88.9510%"},
        {PercentText(std::nullopt), kNoValue},
        {DashIntervalText(InPercent(interval), 2, "%"), "87.66% - 90.39%"},
        {DashIntervalText(interval, 3), "0.877 - 0.904"},
        {DashIntervalText(std::nullopt, 2), kNoValue},
        {BracketIntervalText(*InPercent(interval), 2), "[87.66, 90.39]"},
        {WithIntervalText(2.5, aroundZero, 2, "%"), "2.50% [-0.00, 0.25]"},
        {WithIntervalText(2.5, aroundZero, 2, "%", TMinusZero::Dropped), "2.50% [0.00, 0.25]"},
        {WithIntervalText(2.5, std::nullopt, 1), "2.5"},
        {WithIntervalText(std::nullopt, aroundZero, 2), kNoValue},
        {ExactNumber(0.1), "0.1"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Text, c.Expected);
}

// ExactNumber builds std::to_chars's shortest text from {fmt}'s digits, for
// the standard libraries that lack it: both must agree on every double, of
// every size, sign and number of digits.
TEST(NumberTextTest, ExactNumberIsToCharsShortestText) {
    const auto toChars = [](double value) {
        char text[64];
        const auto result = std::to_chars(text, text + sizeof text, value);
        return std::string(text, result.ptr);
    };
    using limits = std::numeric_limits<double>;
    const double edges[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            1e-5,
                            1.5e-5,
                            123456.0,
                            1e15,
                            1e16,
                            1e21,
                            1e22,
                            1.2345678901234567e20,
                            9.999999999999999e22,
                            5e-324,
                            2.2250738585072014e-308,
                            limits::max(),
                            0.80759810176363,
                            0.30000000000000004,
                            limits::infinity(),
                            -limits::infinity(),
                            limits::quiet_NaN()};
    for (double value : edges)
        EXPECT_EQ(ExactNumber(value), toChars(value)) << toChars(value);
    std::mt19937_64 bits(1);
    for (int i = 0; i < 200000; ++i) {
        const double value = std::bit_cast<double>(bits());
        ASSERT_EQ(ExactNumber(value), toChars(value));
    }
    // Values like the figures of a page: few digits, near 1.
    std::uniform_real_distribution<double> figures(-1000, 1000);
    for (int i = 0; i < 200000; ++i) {
        const double value = figures(bits);
        ASSERT_EQ(ExactNumber(value), toChars(value));
    }
}

TEST(NumberTextTest, SumsPast64BitsStayExact) {
    // The expected text is -2^127, which has no positive counterpart in 128 bits: code that
    // negates the number before writing its digits would overflow here.
    const TBigInt lowest = static_cast<TBigInt>(1) << 127;
    EXPECT_EQ(WholeText(lowest), "-170141183460469231731687303715884105728");
    EXPECT_EQ(WholeText(TBigInt{0}), "0");
    const TBigInt past = static_cast<TBigInt>(std::numeric_limits<int64_t>::max()) + 1;
    // 2^63 is one more than a signed 64-bit integer holds, so the JSON value turns into a
    // floating-point number; -2^63 still fits and stays an integer.
    EXPECT_TRUE(BigIntJson(past).is_number_float());
    EXPECT_EQ(BigIntJson(std::numeric_limits<int64_t>::min()).get<int64_t>(),
              std::numeric_limits<int64_t>::min());
    EXPECT_EQ(IntervalJson(std::nullopt).dump(), "null");
    EXPECT_EQ(IntervalJson(TInterval{-1.5, 2}).dump(), "[-1.5,2.0]");
    EXPECT_EQ(OrNull(std::optional<double>()).dump(), "null");
}

// The wheel's edge is written from its constant wherever a text names it.
TEST(NumberTextTest, TheWheelsEdgeComesFromItsConstant) {
    EXPECT_EQ(WheelCostText(), FixedText(kWheelCostPercent, 2) + "%");
    // 100/37 typed out as digits. The check above takes both sides from the constant and would
    // pass with a wrong one; this one would not.
    EXPECT_EQ(WheelCostText(6), "2.702703%");
    const std::string caption = EnglishHtmlCaptions()[THtmlCaption::CostExcludes];
    EXPECT_EQ(caption,
              "Cost interval excludes the wheel's " +
                  WheelCostText(FigureDecimals(TFigure::WheelEdge, TFigureOutput::Report)));
}

TEST(NumberTextTest, SpinsPerSecondIsNoneWithoutTime) {
    // With no time elapsed the rate is 0, where a plain division would give infinity.
    EXPECT_EQ(SpinsPerSecond(1000, 0), 0);
    EXPECT_EQ(SpinsPerSecond(1000, 4), 250);
}

} // namespace
} // namespace terzine
