/*
 * Summarises a run of unknown length in a bounded list of columns. Push widens the last column
 * until it holds ColumnSpins spins, then opens another. When the list is full, MergePairs halves
 * it first.
 */
#include "input/SpinEnvelope.h"

#include <algorithm>
#include <limits>

namespace terzine {

namespace {

void Include(TChartColumn& column, const TChartColumn& later) {
    column.LastSpin = later.LastSpin;
    column.MinBalance = std::min(column.MinBalance, later.MinBalance);
    column.MaxBalance = std::max(column.MaxBalance, later.MaxBalance);
    column.MaxStake = std::max(column.MaxStake, later.MaxStake);
    column.LastBalance = later.LastBalance;
}

} // namespace

void TSpinEnvelope::Push(int64_t balance, int64_t stake) {
    constexpr int64_t kMaxStake = std::numeric_limits<uint32_t>::max();
    const int64_t spin = ++SpinCount;
    const TChartColumn point{spin,
                             spin,
                             balance,
                             balance,
                             static_cast<uint32_t>(std::clamp<int64_t>(stake, 0, kMaxStake)),
                             balance};
    const bool lastFull =
        Kept.empty() || Kept.back().LastSpin - Kept.back().FirstSpin + 1 >= ColumnSpins;
    // Must come before the next test, because it doubles ColumnSpins: spin 1025 finds 1024 full
    // columns, leaves 512 of two spins each, and opens column 513.
    if (lastFull && Kept.size() == kColumns) MergePairs();
    if (!Kept.empty() && Kept.back().LastSpin - Kept.back().FirstSpin + 1 < ColumnSpins)
        Include(Kept.back(), point);
    else
        Kept.push_back(point);
}

void TSpinEnvelope::MergePairs() {
    // Works in place, as index i never passes the pair being read at 2 * i.
    for (size_t i = 0; i < Kept.size() / 2; ++i) {
        Kept[i] = Kept[2 * i];
        Include(Kept[i], Kept[2 * i + 1]);
    }
    Kept.resize(Kept.size() / 2);
    ColumnSpins *= 2;
}

} // namespace terzine
