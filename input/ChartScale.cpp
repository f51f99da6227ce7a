/*
 * Turns a balance series and an optional zoom into the figures a chart draws. ViewOf settles the
 * spins in view, ColumnsOf cuts them into slices summarised by EnvelopeOf, and RoundTicks gives
 * axis values. The zoom functions work out a wanted start and count, then go through ZoomOf, which
 * applies the minimum size and the game's limits. Nothing is stored here.
 */
#include "input/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace terzine {
namespace {

TSpinRange Intersection(TSpinRange a, TSpinRange b) {
    return {std::max(a.First, b.First), std::min(a.Last, b.Last)};
}

// `count` spins starting at `first`, moved inside the game.
TSpinRange Within(int64_t first, int64_t count, TSpinRange game) {
    // Needs count <= game.Count(), which ZoomOf ensures; otherwise the upper bound would fall
    // below the lower one, which std::clamp does not allow.
    first = std::clamp(first, game.First, game.Last - count + 1);
    return {first, first + count - 1};
}

std::optional<TSpinRange> ZoomOf(int64_t first, int64_t count, TSpinRange game) {
    count = std::max(count, kMinZoomSpins);
    if (game.Empty() || count >= game.Count()) return std::nullopt;
    return Within(first, count, game);
}

constexpr int64_t kBlockAlignedSpins = 16 * TBalanceSeries::kBlockSpins;

} // namespace

TSpinRange SpinsOf(const TBalanceSeries& series) {
    const int64_t first = series.FirstSpin();
    return {first, first + static_cast<int64_t>(series.size()) - 1};
}

TSpinRange ViewOf(const TBalanceSeries& series, const std::optional<TSpinRange>& zoom) {
    const TSpinRange game = SpinsOf(series);
    // A zoom that only partly overlaps the game is returned uncut, so later steps intersect the
    // view with the game again.
    if (zoom && !Intersection(*zoom, game).Empty()) return *zoom;
    return game;
}

std::optional<TBalanceSeries::TEnvelope> EnvelopeOf(const TBalanceSeries& series, TSpinRange view) {
    const TSpinRange shown = Intersection(view, SpinsOf(series));
    if (shown.Empty()) return std::nullopt;
    // With FirstSpin() at 101, spins 111..120 become points 10 to 20, the end excluded.
    const auto from = static_cast<size_t>(shown.First - series.FirstSpin());
    return series.Envelope(from, from + static_cast<size_t>(shown.Count()));
}

void ColumnsOf(const TBalanceSeries& series, TSpinRange view, int width,
               std::vector<TChartColumn>& columns) {
    columns.clear();
    const int64_t spins = view.Count();
    if (spins <= 0 || width <= 0) return;
    const int64_t count = std::min<int64_t>(spins, width);
    const TSpinRange game = SpinsOf(series);
    // Ten spins in four columns split at offsets 0, 2, 5, 7 and 10, giving 2, 3, 2 and 3 spins.
    for (int64_t c = 0; c < count; ++c) {
        // Integer bounds, so that every spin of the view falls in exactly one column.
        const TSpinRange slice{view.First + c * spins / count,
                               view.First + (c + 1) * spins / count - 1};
        const TSpinRange shown = Intersection(slice, game);
        if (shown.Empty()) continue;
        const TBalanceSeries::TEnvelope envelope = *EnvelopeOf(series, shown);
        const int64_t lastBalance = series.BalanceAt(static_cast<size_t>(shown.Last - game.First));
        columns.push_back({shown.First, shown.Last, envelope.MinBalance, envelope.MaxBalance,
                           envelope.MaxStake, lastBalance});
    }
}

std::optional<TBalanceSeries::TEnvelope> EnvelopeOf(const std::vector<TChartColumn>& columns) {
    if (columns.empty()) return std::nullopt;
    // Starts from a real column, since a zeroed envelope would pull 0 into the balance range.
    TBalanceSeries::TEnvelope envelope{columns[0].MinBalance, columns[0].MaxBalance,
                                       columns[0].MaxStake};
    for (const TChartColumn& column : columns) {
        envelope.MinBalance = std::min(envelope.MinBalance, column.MinBalance);
        envelope.MaxBalance = std::max(envelope.MaxBalance, column.MaxBalance);
        envelope.MaxStake = std::max(envelope.MaxStake, column.MaxStake);
    }
    return envelope;
}

std::optional<TSpinRange> ZoomedAround(TSpinRange view, TSpinRange game, double at, double factor) {
    const int64_t spins = view.Count();
    int64_t count = std::llround(static_cast<double>(spins) * factor);
    // Every step moves, even on a handful of spins.
    if (factor < 1) count = std::min(count, spins - 1);
    if (factor > 1) count = std::max(count, spins + 1);
    count = std::max(count, kMinZoomSpins);
    // Zooming 101..200 at 0.5 by 0.5 puts the anchor at 151 and the count at 50, giving 126..175.
    const double anchor = static_cast<double>(view.First) + at * static_cast<double>(spins);
    return ZoomOf(std::llround(anchor - at * static_cast<double>(count)), count, game);
}

std::optional<TSpinRange> ZoomedTo(int64_t first, int64_t last, TSpinRange game) {
    if (last < first) std::swap(first, last);
    const TSpinRange shown = Intersection({first, last}, game);
    if (shown.Empty()) return std::nullopt;
    const int64_t count = std::max(shown.Count(), kMinZoomSpins);
    // Centres a selection that was too small: spin 10 alone becomes 9..12.
    return ZoomOf(shown.First - (count - shown.Count()) / 2, count, game);
}

std::optional<TSpinRange> MovedBy(TSpinRange view, TSpinRange game, int64_t spins) {
    // The count is kept, so a view pushed past an end slides back instead of shrinking.
    return ZoomOf(view.First + spins, view.Count(), game);
}

std::vector<double> RoundTicks(double low, double high, int maxTicks, double minStep) {
    if (!(high > low) || maxTicks < 1) return {low};
    const double rough = (high - low) / maxTicks;
    // For 0 to 730 with 5 ticks, rough is 146 and power 100, so the step is 200 and the ticks 0,
    // 200, 400 and 600.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = 10 * power;
    for (double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= rough) {
            step = multiple * power;
            break;
        }
    step = std::max(step, minStep);
    std::vector<double> ticks;
    const double first = std::ceil(low / step);
    // Multiplying avoids the error that repeated adding would build up, and the small tolerance
    // keeps a tick at `high` despite rounding. The zero case turns -0.0 into 0.0.
    for (double i = first; i * step <= high + step * 1e-9; ++i)
        ticks.push_back(i == 0 ? 0.0 : i * step);
    return ticks;
}

} // namespace terzine
