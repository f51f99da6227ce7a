#pragma once

// A study's figures as numbers, one per row, each with its 95% interval and
// the exact answer's value where those exist: what a report lays out in its
// own words and number format.

#include "core/GameEnd.h"
#include "core/RunFigures.h"
#include "exact/Exact.h"
#include "study/StudySummary.h"

#include <optional>
#include <string>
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
inline constexpr size_t kFigureCount = static_cast<size_t>(TFigure::WheelEdge) + 1;

// The figure of the share of games that ended so.
TFigure EndFigure(TGameEnd end);

// The outputs that write a study's figures, each with the digits it has
// always shown.
enum class TFigureOutput {
    // An estimate on its own: the text reports and pages of a study and a sweep.
    Report,
    // The study window's value and interval columns.
    Window,
    // The table beside the exact answer (estimate, interval and exact value)
    // and the window's exact column.
    Beside,
    // The exact columns of a study's page and of a sweep's beside its
    // estimates.
    PageExact,
    // The exact answer's own report and page.
    Exact,
    // The exact columns of a sweep's text report.
    SweepExact,
};
inline constexpr size_t kFigureOutputCount = static_cast<size_t>(TFigureOutput::SweepExact) + 1;

// A figure of each game, named as the text reports name its mean over the
// games: "Attacked spins/game".
std::string PerGameWords(TRunFigure figure);

// The decimals `output` shows of `figure`; kNotShown where it does not show
// it. The one place that says how many digits each output gives a figure.
inline constexpr int kNotShown = -1;
int FigureDecimals(TFigure figure, TFigureOutput output);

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
