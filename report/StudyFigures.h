#pragma once

// A study's figures as numbers, one per row, each with its 95% interval and
// the exact answer's value where those exist: what a report lays out in its
// own words and number format.

#include "exact/Exact.h"
#include "report/StudyReport.h"

#include <optional>
#include <vector>

namespace terzine {

// Every figure a study's report gives, in the order it gives them.
enum class TFigure {
    Games,
    Won,
    Lost,
    WonAndLost,
    Unfinished,
    WonSpinsMean,
    WonSpinsMedian,
    WonSpinsP95,
    LostSpinsMean,
    LostSpinsMedian,
    LostSpinsP95,
    MeanBalance,
    MeanLowestBalance,
    LowestBalanceP5,
    WorstBalance,
    MeanHighestStake,
    HighestStake,
    MeanAttacks,
    TotalSpins,
    Staked,
    Net,
    Cost,
    CostError,
    WheelEdge,
};

enum class TFigureUnit {
    Count,   // whole games, spins or amounts
    Share,   // a fraction of the games, 0 to 1
    Spins,   // a mean number of spins
    Amount,  // a mean or a percentile of the balance or the stake
    Percent, // already in percent
};

struct TStudyFigure {
    TFigure Figure = TFigure::Games;
    TFigureUnit Unit = TFigureUnit::Count;
    std::optional<double> Value;
    std::optional<TInterval> Interval;
    // The exact answer's value of the same figure.
    std::optional<double> Exact;
    // The exact answer gives this figure too, so a report sets the two side
    // by side (Exact stays empty where that answer has no value).
    bool HasExact = false;
    // For a share: the games it counts.
    std::optional<uint64_t> Games;
};

// `meanNet` is the 95% interval of the mean final balance; `exact` the
// answer to set beside the estimates, if any.
std::vector<TStudyFigure> StudyFigures(const TStudySummary& summary,
                                       const std::optional<TInterval>& meanNet,
                                       const TExactAnswer* exact);

} // namespace terzine
