#pragma once

// The figures a sweep's cells are compared by, as its page charts them and
// the window charts and lists them: each with its value, its 95% interval
// and its exact value where those exist, its digits and its colour scale.

#include "core/ColourScale.h"
#include "study/Sweep.h"

#include <optional>
#include <vector>

namespace terzine {

enum class TSweepFigure {
    WonPercent,
    LostPercent,
    MeanNet,
    CostPercent,
    LowestP5,
    UnfinishedPercent,
    MeanSpins,
    MeanAttacks,
};
inline constexpr size_t kSweepFigureCount = static_cast<size_t>(TSweepFigure::MeanAttacks) + 1;

// The figures the sweep's page charts, the first of TSweepFigure.
inline constexpr size_t kPageSweepFigures = 5;

struct TSweepFigureInfo {
    TSweepFigure Figure;
    int Decimals;
    const char* Unit; // "%" or ""
    // A centred scale's centre: the wheel's cost, a net result of zero.
    std::optional<double> Centre;
    // Higher is better: a centred scale's red goes to the low end.
    bool HigherIsBetter;
    // A cell whose cost interval excludes the wheel's is marked.
    bool MarksCostExcludingWheel;
    // How a page writes the exact value beside the estimate; kNotShown
    // where no page sets one beside it.
    int PageExactDecimals;
};

const TSweepFigureInfo& InfoOf(TSweepFigure figure);

std::optional<double> FigureValue(TSweepFigure figure, const TSweepCell& cell);
std::optional<TInterval> FigureInterval(TSweepFigure figure, const TSweepCell& cell);
// The cell's exact answer's value of the figure; none without an answer or
// where the answer does not give that figure.
std::optional<double> FigureExact(TSweepFigure figure, const TSweepCell& cell);
// Whether the exact value lies outside the estimate's 95% interval; false
// where either is missing.
bool ExactOutsideInterval(TSweepFigure figure, const TSweepCell& cell);
// What a chart draws of the cell: its estimate, or its exact value while no
// game of it is played (a sweep of exact figures alone, a cell still to play).
std::optional<double> FigureDrawn(TSweepFigure figure, const TSweepCell& cell);

// Which of a cell's values a chart draws: the estimate from its games, or
// its exact answer's, all a sweep of no games has.
enum class TSweepValue { Estimate, Exact };
std::optional<double> FigureOf(TSweepFigure figure, const TSweepCell& cell, TSweepValue value);

// The scale over the values of `cells` (null ones skipped), `value` of each
// or, without it, the value drawn: dark means more on a plain scale, red
// means worse on a centred one.
TColourScale FigureScale(TSweepFigure figure, const std::vector<const TSweepCell*>& cells,
                         std::optional<TSweepValue> value = std::nullopt);

// The cells played, by their number in the grid; null for a cell an
// interrupt left out or not yet played.
std::vector<const TSweepCell*> CellsByIndex(const TSweepConfig& config,
                                            const TSweepOutcome& outcome);

} // namespace terzine
