/*
 * Lists a study's figures as rows that reports can walk, and holds the number of decimals each
 * output gives each figure. StudyFigures fills the rows through TBuilder in a fixed order,
 * attaching exact values where the exact answer covers the figure. FigureDecimals looks up a
 * compile-time table by the enumerators' values, so the order of TFigure and TFigureOutput is part
 * of the data. The rows hold unrounded numbers with a unit; scaling and rounding are left to the
 * caller.
 */
#include "report/StudyFigures.h"
#include "core/Wheel.h"

#include <array>
#include <iterator>

namespace terzine {
namespace {

// A double holds every whole number up to 2^53, so larger totals may be rounded here.
std::optional<double> Number(TBigInt value) {
    return static_cast<double>(value);
}

template <typename T> std::optional<double> Number(const std::optional<T>& value) {
    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

// The rows the exact answer also gives; its values where it is given.
struct TBuilder {
    // Held by reference: the vector must outlive the builder.
    std::vector<TStudyFigure>& Rows;
    // Null when there is no exact answer to set beside the estimates.
    const TExactAnswer* Exact;

    void Add(TFigure figure, TFigureUnit unit, std::optional<double> value,
             std::optional<TInterval> interval = std::nullopt) {
        // The members are filled by position, so this line depends on the order in which
        // TStudyFigure declares them. The row starts with no exact value and HasExact false, and
        // AddBeside changes both afterwards.
        Rows.push_back({figure, unit, value, interval, std::nullopt, false, std::nullopt});
    }
    // HasExact is set even when Exact is null, so a caller can tell a figure the exact answer
    // covers from one it never does. `exactValue` runs only when there is an answer, and may
    // return a number or an optional.
    template <typename TExactValue>
    void AddBeside(TFigure figure, TFigureUnit unit, std::optional<double> value,
                   std::optional<TInterval> interval, TExactValue exactValue) {
        Add(figure, unit, value, interval);
        Rows.back().HasExact = true;
        if (Exact) Rows.back().Exact = exactValue(*Exact);
    }
};

// A short name to keep the table's columns aligned. FigureDecimals returns it like any other
// entry, so a caller must not ask for the decimals of a figure its output does not show.
constexpr int N = kNotShown;

// Each figure's decimals, a column per output in TFigureOutput's order, a row
// per figure in TFigure's order. The exact answer is known far more finely
// than a sample's estimate, so its columns give more digits.
struct TFigureDigits {
    TFigure Figure;
    std::array<int, kFigureOutputCount> Decimals;
};

// The check below covers the order of the rows but not that of the columns: two swapped numbers in
// a row still compile. A row with too few numbers also compiles, its last columns filled with
// zeros. Reading one row, the share of won games has 2 decimals in the report, 4 beside the exact
// answer and 6 in the exact report.
constexpr TFigureDigits kDigits[] = {
    // Report, Window, Beside, PageExact, Exact, SweepExact
    {TFigure::Games, {0, 0, N, N, N, N}},
    {TFigure::Won, {2, 2, 4, 4, 6, 2}},
    {TFigure::Lost, {2, 2, 4, 4, 6, 2}},
    {TFigure::WonAndLost, {2, 2, 4, 4, 6, N}},
    {TFigure::Unfinished, {2, 2, 4, 4, 6, N}},
    {TFigure::WonSpinsMean, {1, 1, 1, N, 1, N}},
    {TFigure::WonSpinsMedian, {0, 0, N, N, N, N}},
    {TFigure::WonSpinsP95, {0, 0, N, N, N, N}},
    {TFigure::LostSpinsMean, {1, 1, 1, N, 1, N}},
    {TFigure::LostSpinsMedian, {0, 0, N, N, N, N}},
    {TFigure::LostSpinsP95, {0, 0, N, N, N, N}},
    {TFigure::MeanBalance, {2, 2, 3, 4, 4, 2}},
    {TFigure::MeanLowestBalance, {2, 2, N, N, N, N}},
    {TFigure::LowestBalanceP5, {0, 0, N, N, N, N}},
    {TFigure::WorstBalance, {0, 0, N, N, N, N}},
    {TFigure::MeanHighestStake, {2, 2, N, N, N, N}},
    {TFigure::HighestStake, {0, 0, N, N, N, N}},
    {TFigure::MeanAttacks, {2, 2, 3, N, 4, N}},
    {TFigure::TotalSpins, {0, 0, N, N, N, N}},
    {TFigure::Staked, {0, 0, N, N, N, N}},
    {TFigure::Net, {0, 0, N, N, N, N}},
    {TFigure::Cost, {3, 3, 4, 4, 6, N}},
    {TFigure::CostError, {3, 3, N, N, N, N}},
    {TFigure::WheelEdge, {2, 3, N, N, 6, N}},
};

// A row missing from the middle shifts the later ones and fails the comparison; one missing at the
// end is caught only by the count.
constexpr bool RowsInFigureOrder() {
    for (size_t row = 0; row < std::size(kDigits); ++row)
        if (kDigits[row].Figure != static_cast<TFigure>(row)) return false;
    return std::size(kDigits) == kFigureCount;
}
static_assert(RowsInFigureOrder(), "one row of decimals for every figure, in TFigure's order");

} // namespace

// The array follows TGameEnd's order. If kGameEnds grew without a new entry here, the extra end
// would silently map to the zero enumerator, TFigure::Games.
TFigure EndFigure(TGameEnd end) {
    static constexpr TFigure figures[kGameEnds] = {TFigure::Won, TFigure::Lost, TFigure::WonAndLost,
                                                   TFigure::Unfinished};
    return figures[static_cast<size_t>(end)];
}

std::string PerGameWords(TRunFigure figure) {
    return std::string(InfoOf(figure).Words) + "/game";
}

// Neither index is checked at run time. The row is right because the static_assert ties each row's
// position to its enumerator.
int FigureDecimals(TFigure figure, TFigureOutput output) {
    return kDigits[static_cast<size_t>(figure)].Decimals[static_cast<size_t>(output)];
}

// Every summary gives the same rows in the same order: a figure without a value keeps its row with
// an empty Value. ExactBesideEstimatesText prints its table in this order, so moving a call here
// moves a line there.
std::vector<TStudyFigure> StudyFigures(const TStudySummary& s,
                                       const std::optional<TInterval>& meanNet,
                                       const TExactAnswer* exact) {
    using enum TFigureUnit;
    std::vector<TStudyFigure> rows;
    TBuilder add{rows, exact};
    add.Add(TFigure::Games, Count, Number(TBigInt{s.Games}));
    for (int end = 0; end < kGameEnds; ++end) {
        const TEndShare& share = s.Ends[end];
        // One index picks the end's share, its figure and its exact probability, so all three must
        // follow TGameEnd's order.
        add.AddBeside(EndFigure(static_cast<TGameEnd>(end)), Share, share.Share, share.Interval,
                      [end](const TExactAnswer& a) { return a.EndProbability[end]; });
        // Applies to the row just added, so it must stay before the next Add.
        rows.back().Games = share.Games;
    }
    // The means of spins carry no interval, so the table beside the exact answer shows "-" for
    // them under both the interval and the verdict.
    add.AddBeside(TFigure::WonSpinsMean, Spins, s.WonSpins.Mean, std::nullopt,
                  [](const TExactAnswer& a) { return a.WonMeanSpins; });
    add.Add(TFigure::WonSpinsMedian, Count, Number(s.WonSpins.Median));
    add.Add(TFigure::WonSpinsP95, Count, Number(s.WonSpins.P95));
    add.AddBeside(TFigure::LostSpinsMean, Spins, s.LostSpins.Mean, std::nullopt,
                  [](const TExactAnswer& a) { return a.LostMeanSpins; });
    add.Add(TFigure::LostSpinsMedian, Count, Number(s.LostSpins.Median));
    add.Add(TFigure::LostSpinsP95, Count, Number(s.LostSpins.P95));
    add.AddBeside(TFigure::MeanBalance, Amount, s.MeanBalance, meanNet,
                  [](const TExactAnswer& a) { return a.MeanBalance; });
    add.Add(TFigure::MeanLowestBalance, Amount, s.MeanLowestBalance);
    // Count marks a whole number of any kind, balances and stakes included, while Amount is used
    // for means that can have a fraction.
    add.Add(TFigure::LowestBalanceP5, Count, Number(s.LowestBalanceP5));
    add.Add(TFigure::WorstBalance, Count, Number(s.WorstBalance));
    add.Add(TFigure::MeanHighestStake, Amount, s.MeanHighestStake);
    add.Add(TFigure::HighestStake, Count, Number(s.HighestStake));
    add.AddBeside(TFigure::MeanAttacks, Amount, s.MeanAttacks, std::nullopt,
                  [](const TExactAnswer& a) { return a.MeanAttacks; });
    add.Add(TFigure::TotalSpins, Count, Number(s.TotalSpins));
    add.Add(TFigure::Staked, Count, Number(s.Staked));
    add.Add(TFigure::Net, Count, Number(s.Net));
    // Estimate, interval and exact cost are all in percent already, unlike the shares above. The
    // exact cost can be absent, and the row then has HasExact set but no Exact value.
    add.AddBeside(TFigure::Cost, Percent, s.CostPercent, CostIntervalPercent(s),
                  [](const TExactAnswer& a) { return a.CostPercent; });
    add.Add(TFigure::CostError, Percent, s.CostErrorPercent);
    // A constant of the wheel, the same whatever was played.
    add.Add(TFigure::WheelEdge, Percent, kWheelCostPercent);
    return rows;
}

} // namespace terzine
