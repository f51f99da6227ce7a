/*
 * Looks up one comparison figure of a sweep cell as an estimate, an interval or an exact value,
 * and derives colour scales from them. InfoOf holds the fixed facts of each figure, and the
 * lookups return an empty optional where a cell has nothing to give. Shares of games go through
 * EndOf first, the other figures through each function's own cases. FigureScale uses the lookups
 * to find the range of values across cells, and CellsByIndex lists cell pointers in grid order,
 * with gaps as null.
 */
#include "report/SweepFigures.h"

#include "core/Wheel.h"
#include "report/NumberText.h"
#include "report/StudyFigures.h"
#include "report/SweepReport.h"

namespace terzine {
namespace {

int Digits(TFigure figure) {
    return FigureDecimals(figure, TFigureOutput::Report);
}

int PageExactDigits(TFigure figure) {
    return FigureDecimals(figure, TFigureOutput::PageExact);
}

constexpr size_t EndIndex(TGameEnd end) {
    return static_cast<size_t>(end);
}

// Two things can be absent: the exact result itself, and an answer within it. The pointer is
// borrowed from the cell and must not outlive it.
const TExactAnswer* AnswerOf(const TSweepCell& cell) {
    return cell.Exact && cell.Exact->Answer ? &*cell.Exact->Answer : nullptr;
}

std::optional<TGameEnd> EndOf(TSweepFigure figure) {
    switch (figure) {
    case TSweepFigure::WonPercent:
        return TGameEnd::Won;
    case TSweepFigure::LostPercent:
        return TGameEnd::Lost;
    case TSweepFigure::UnfinishedPercent:
        return TGameEnd::Unfinished;
    default:
        return std::nullopt;
    }
}

} // namespace

const TSweepFigureInfo& InfoOf(TSweepFigure figure) {
    // Indexed by the enum's value, so the rows must stay in the order of TSweepFigure: CostPercent
    // is 3 and must be the fourth row. The Figure member is not checked against the index.
    static const TSweepFigureInfo kInfo[kSweepFigureCount] = {
        {TSweepFigure::WonPercent, Digits(TFigure::Won), "%", std::nullopt, true, false,
         PageExactDigits(TFigure::Won)},
        {TSweepFigure::LostPercent, Digits(TFigure::Lost), "%", std::nullopt, false, false,
         PageExactDigits(TFigure::Lost)},
        {TSweepFigure::MeanNet, Digits(TFigure::MeanBalance), "", 0.0, true, false,
         PageExactDigits(TFigure::MeanBalance)},
        {TSweepFigure::CostPercent, Digits(TFigure::Cost), "%", kWheelCostPercent, false, true,
         PageExactDigits(TFigure::Cost)},
        {TSweepFigure::LowestP5, Digits(TFigure::LowestBalanceP5), "", std::nullopt, true, false,
         kNotShown},
        {TSweepFigure::UnfinishedPercent, Digits(TFigure::Unfinished), "%", std::nullopt, false,
         false, PageExactDigits(TFigure::Unfinished)},
        {TSweepFigure::MeanSpins, kMeanSpinsDecimals, "", std::nullopt, false, false, kNotShown},
        {TSweepFigure::MeanAttacks, Digits(TFigure::MeanAttacks), "", std::nullopt, false, false,
         PageExactDigits(TFigure::MeanAttacks)},
    };
    return kInfo[static_cast<size_t>(figure)];
}

// A cell of no games played has no estimate: its shares and means would
// read as zero.
std::optional<double> FigureValue(TSweepFigure figure, const TSweepCell& cell) {
    const TStudySummary& s = cell.Summary;
    if (s.Games == 0) return std::nullopt;
    if (const std::optional<TGameEnd> end = EndOf(figure))
        return InPercent(s.Ends[EndIndex(*end)].Share);
    // The three shares have returned already and the cases name the other five figures, so a
    // figure added to the enum without a case falls to the default and shows as having no value.
    switch (figure) {
    case TSweepFigure::MeanNet:
        return s.MeanBalance;
    case TSweepFigure::CostPercent:
        return s.CostPercent;
    case TSweepFigure::LowestP5:
        return s.LowestBalanceP5 ? std::optional<double>(static_cast<double>(*s.LowestBalanceP5))
                                 : std::nullopt;
    case TSweepFigure::MeanSpins:
        return MeanSpins(s);
    case TSweepFigure::MeanAttacks:
        return s.MeanAttacks;
    default:
        return std::nullopt;
    }
}

std::optional<TInterval> FigureInterval(TSweepFigure figure, const TSweepCell& cell) {
    if (cell.Summary.Games == 0) return std::nullopt;
    if (const std::optional<TGameEnd> end = EndOf(figure))
        return InPercent(cell.Summary.Ends[EndIndex(*end)].Interval);
    if (figure == TSweepFigure::MeanNet) return cell.MeanNet;
    if (figure == TSweepFigure::CostPercent) return CostIntervalPercent(cell.Summary);
    return std::nullopt;
}

std::optional<double> FigureExact(TSweepFigure figure, const TSweepCell& cell) {
    const TExactAnswer* answer = AnswerOf(cell);
    // Games are not tested here, so a cell with no games played can still give its exact value.
    if (!answer) return std::nullopt;
    // Probabilities are fractions: 0.25 becomes 25, the unit of the estimate and its interval.
    if (const std::optional<TGameEnd> end = EndOf(figure))
        return 100 * answer->EndProbability[EndIndex(*end)];
    switch (figure) {
    case TSweepFigure::MeanNet:
        return answer->MeanBalance;
    case TSweepFigure::CostPercent:
        return answer->CostPercent;
    case TSweepFigure::MeanAttacks:
        return answer->MeanAttacks;
    default:
        return std::nullopt;
    }
}

bool ExactOutsideInterval(TSweepFigure figure, const TSweepCell& cell) {
    const std::optional<TInterval> interval = FigureInterval(figure, cell);
    const std::optional<double> exact = FigureExact(figure, cell);
    return interval && exact && !interval->Contains(*exact);
}

std::optional<double> FigureOf(TSweepFigure figure, const TSweepCell& cell, TSweepValue value) {
    return value == TSweepValue::Exact ? FigureExact(figure, cell) : FigureValue(figure, cell);
}

std::optional<double> FigureDrawn(TSweepFigure figure, const TSweepCell& cell) {
    return FigureOf(figure, cell,
                    cell.Summary.Games == 0 ? TSweepValue::Exact : TSweepValue::Estimate);
}

TColourScale FigureScale(TSweepFigure figure, const std::vector<const TSweepCell*>& cells,
                         std::optional<TSweepValue> shown) {
    const TSweepFigureInfo& info = InfoOf(figure);
    TColourScale scale{0, 0, info.Centre, false};
    bool any = false;
    for (const TSweepCell* cell : cells) {
        if (!cell) continue;
        const std::optional<double> value =
            shown ? FigureOf(figure, *cell, *shown) : FigureDrawn(figure, *cell);
        if (!value) continue;
        // The first value sets both ends, so the 0 they start with never stretches the range: 40
        // and 55 give 40 to 55. With no values at all the scale stays 0 to 0.
        scale.Low = any ? std::min(scale.Low, *value) : *value;
        scale.High = any ? std::max(scale.High, *value) : *value;
        any = true;
    }
    // This tests whether a centre exists, not its value, so the centre 0.0 of MeanNet counts.
    // MeanNet is reversed, CostPercent is centred but not reversed, and WonPercent, which has no
    // centre, is not reversed either.
    scale.Reversed = info.Centre ? info.HigherIsBetter : false;
    return scale;
}

std::vector<const TSweepCell*> CellsByIndex(const TSweepConfig& config,
                                            const TSweepOutcome& outcome) {
    std::vector<const TSweepCell*> cells(config.Grid.Cells(), nullptr);
    // The pointers lead into outcome.Cells, so the outcome must outlive the list and its cells
    // must not move. Each Index must be below Grid.Cells(), the size of the list.
    for (const TSweepCell& cell : outcome.Cells)
        cells[cell.Index] = &cell;
    return cells;
}

} // namespace terzine
