#pragma once

#include "input/BalanceSeries.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace terzine {

// What the balance chart shows of a game, in plain numbers: the spins in
// view, one envelope per pixel column and round values for the axes. The
// chart's widget only turns these into pixels.

// Spins First..Last, both included.
struct TSpinRange {
    int64_t First = 1;
    int64_t Last = 0;

    int64_t Count() const { return Last - First + 1; }
    bool Empty() const { return Last < First; }
    bool operator==(const TSpinRange&) const = default;
};

// The spins of a game's points.
TSpinRange SpinsOf(const TBalanceSeries& series);

// The spins in view: the zoomed range while it still meets the game (kept
// as the game grows or loses its last spins), otherwise the whole game.
TSpinRange ViewOf(const TBalanceSeries& series, const std::optional<TSpinRange>& zoom);

// Spins FirstSpin..LastSpin of the game drawn at one horizontal place: a
// single spin when the view has fewer spins than pixels, otherwise every
// spin of one pixel column.
struct TChartColumn {
    int64_t FirstSpin = 0;
    int64_t LastSpin = 0;
    int64_t MinBalance = 0;
    int64_t MaxBalance = 0;
    uint32_t MaxStake = 0;
    // The balance at LastSpin, where the curve leaves for the next column.
    int64_t LastBalance = 0;
};

// One column per pixel of `width` (fewer when the view holds fewer spins),
// each read from the series' block envelopes, so the cost follows the
// width, not the length of the game. Columns of thousands of spins end on
// block edges (a shift of a few hundredths of a pixel), so that they read
// blocks only. Spins of `view` beyond the game give no column.
void ColumnsOf(const TBalanceSeries& series, TSpinRange view, int width,
               std::vector<TChartColumn>& columns);

// The lowest and highest balance and highest stake of the spins of `view`
// that the game has; nullopt when it has none.
std::optional<TBalanceSeries::TEnvelope> EnvelopeOf(const TBalanceSeries& series, TSpinRange view);

// The envelope of all the columns together.
std::optional<TBalanceSeries::TEnvelope> EnvelopeOf(const std::vector<TChartColumn>& columns);

// Spin ranges for the zoom. Every result holds at least kMinZoomSpins
// spins (or the whole game, when shorter) and lies within the game;
// nullopt means "the whole game".
inline constexpr int64_t kMinZoomSpins = 4;
// `view` scaled by `factor` (below 1 zooms in) so that the spin at
// fraction `at` (0..1) of its width stays where it is.
std::optional<TSpinRange> ZoomedAround(TSpinRange view, TSpinRange game, double at, double factor);
// The spins `first`..`last`, in any order.
std::optional<TSpinRange> ZoomedTo(int64_t first, int64_t last, TSpinRange game);
// `view` moved by `spins` (negative: towards the first spin), stopping at
// the game's ends.
std::optional<TSpinRange> MovedBy(TSpinRange view, TSpinRange game, int64_t spins);

// Values from `low` to `high` at a round step (1, 2 or 5 times a power of
// ten) of at least `minStep`, at most about `maxTicks` of them.
std::vector<double> RoundTicks(double low, double high, int maxTicks, double minStep = 1);

} // namespace terzine
