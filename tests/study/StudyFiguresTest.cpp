// The figures a report lays out in its own words: each estimate beside the
// exact answer's value of the same figure, and nothing beside the rest.

#include "report/StudyFigures.h"
#include "report/ExactReport.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

namespace terzine {
namespace {

// Every figure a distinct value, so that a figure paired with another's
// value shows.
TStudySummary DistinctSummary() {
    TStudySummary s;
    s.Games = 1000;
    const double shares[kGameEnds] = {0.1, 0.2, 0.3, 0.4};
    for (int end = 0; end < kGameEnds; ++end)
        s.Ends[end] = {100u * (end + 1), shares[end], TInterval{0.01 * end, 0.5}};
    s.WonSpins = {100, 11.5, 12, 13};
    s.LostSpins = {200, 21.5, 22, 23};
    s.MeanBalance = -3.5;
    s.MeanAttacks = 44.5;
    s.CostPercent = 2.5;
    s.CostErrorPercent = 0.25;
    return s;
}

TExactAnswer DistinctAnswer() {
    TExactAnswer a;
    a.EndProbability = {0.61, 0.32, 0.03, 0.04};
    a.WonMeanSpins = 111;
    a.LostMeanSpins = 222;
    a.MeanBalance = -3.25;
    a.MeanAttacks = 45.25;
    a.CostPercent = 2.75;
    return a;
}

std::map<TFigure, TStudyFigure> ByFigure(const std::vector<TStudyFigure>& figures) {
    std::map<TFigure, TStudyFigure> rows;
    for (const TStudyFigure& figure : figures)
        EXPECT_TRUE(rows.emplace(figure.Figure, figure).second);
    return rows;
}

TEST(StudyFiguresTest, EachEstimateStandsBesideTheExactValueOfTheSameFigure) {
    const TStudySummary summary = DistinctSummary();
    const TExactAnswer answer = DistinctAnswer();
    const TInterval meanNet{-4, -3};
    const auto rows = ByFigure(StudyFigures(summary, meanNet, &answer));
    struct TCase {
        TFigure Figure;
        double Value, Exact;
    };
    const TCase cases[] = {
        {TFigure::Won, 0.1, 0.61},           {TFigure::Lost, 0.2, 0.32},
        {TFigure::WonAndLost, 0.3, 0.03},    {TFigure::Unfinished, 0.4, 0.04},
        {TFigure::WonSpinsMean, 11.5, 111},  {TFigure::LostSpinsMean, 21.5, 222},
        {TFigure::MeanBalance, -3.5, -3.25}, {TFigure::MeanAttacks, 44.5, 45.25},
        {TFigure::Cost, 2.5, 2.75},
    };
    for (const TCase& c : cases) {
        const TStudyFigure& row = rows.at(c.Figure);
        EXPECT_TRUE(row.HasExact) << static_cast<int>(c.Figure);
        EXPECT_EQ(row.Value, c.Value) << static_cast<int>(c.Figure);
        EXPECT_EQ(row.Exact, c.Exact) << static_cast<int>(c.Figure);
    }
    EXPECT_EQ(rows.at(TFigure::Lost).Games, 200u);
    EXPECT_EQ(rows.at(TFigure::MeanBalance).Interval->Low, -4);
    // The cost's interval is its standard error times kZ95 either side.
    EXPECT_NEAR(rows.at(TFigure::Cost).Interval->High, 2.5 + kZ95 * 0.25, 1e-12);
    int besideExact = 0;
    for (const auto& [figure, row] : rows) {
        besideExact += row.HasExact;
        if (!row.HasExact) {
            EXPECT_FALSE(row.Exact) << static_cast<int>(figure);
        }
    }
    EXPECT_EQ(besideExact, std::size(cases));
}

TEST(StudyFiguresTest, WithoutAnExactAnswerTheSameRowsHaveNoExactValue) {
    const auto with = DistinctAnswer();
    const std::vector<TStudyFigure> withExact =
        StudyFigures(DistinctSummary(), std::nullopt, &with);
    const std::vector<TStudyFigure> without =
        StudyFigures(DistinctSummary(), std::nullopt, nullptr);
    ASSERT_EQ(without.size(), withExact.size());
    for (size_t row = 0; row < without.size(); ++row) {
        EXPECT_EQ(without[row].Figure, withExact[row].Figure);
        EXPECT_EQ(without[row].HasExact, withExact[row].HasExact);
        EXPECT_FALSE(without[row].Exact);
    }
}

// Every output has digits for every figure it shows: the reports and the
// window for all of them, the table beside the exact answer (and the
// window's exact column) for exactly those the exact answer gives.
TEST(StudyFiguresTest, TheTableOfDecimalsCoversEveryFigureEachOutputShows) {
    const TExactAnswer answer = DistinctAnswer();
    const auto rows = ByFigure(StudyFigures(DistinctSummary(), std::nullopt, &answer));
    ASSERT_EQ(rows.size(), kFigureCount);
    for (const auto& [figure, row] : rows) {
        EXPECT_GE(FigureDecimals(figure, TFigureOutput::Report), 0) << static_cast<int>(figure);
        EXPECT_GE(FigureDecimals(figure, TFigureOutput::Window), 0) << static_cast<int>(figure);
        EXPECT_EQ(FigureDecimals(figure, TFigureOutput::Beside) >= 0, row.HasExact)
            << static_cast<int>(figure);
        if (row.HasExact) {
            EXPECT_GE(FigureDecimals(figure, TFigureOutput::Exact), 0) << static_cast<int>(figure);
        }
    }
}

// The decimals after the point in `number`, 0 without a point.
int DecimalsOf(const std::string& number) {
    const size_t point = number.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(number.size() - point - 1);
}

// The text beside the exact answer writes each row with the table's digits:
// estimate, both ends of the interval and the exact value.
TEST(StudyFiguresTest, TheTableBesideTheExactAnswerTakesItsDigitsFromTheTable) {
    const TStudySummary summary = DistinctSummary();
    const TExactAnswer answer = DistinctAnswer();
    const TInterval meanNet{-4, -3};
    std::istringstream text(ExactBesideEstimatesText(summary, meanNet, answer));
    std::string line;
    std::getline(text, line); // the heading
    for (const TStudyFigure& figure : StudyFigures(summary, meanNet, &answer)) {
        if (!figure.HasExact) continue;
        ASSERT_TRUE(std::getline(text, line));
        // Past the caption's column: the estimate, the interval's ends and the
        // exact value are the fields with digits.
        std::istringstream fields(line.substr(25));
        const int decimals = FigureDecimals(figure.Figure, TFigureOutput::Beside);
        int numbers = 0;
        for (std::string field; fields >> field;) {
            if (field.find_first_of("0123456789") == std::string::npos) continue;
            EXPECT_EQ(DecimalsOf(field), decimals) << line;
            ++numbers;
        }
        EXPECT_EQ(numbers, figure.Interval ? 4 : 2) << line;
    }
    EXPECT_FALSE(std::getline(text, line)) << line;
}

} // namespace
} // namespace terzine
