#pragma once

// The figures of one game as the window shows them under its captions and a
// single run of terzine-sim reports them, and the one table that says, for
// each, its key in the run's JSON, its English words and the window's
// caption. The text, the page and the window name a figure from this table
// alone, and the study's reports and pages take from it their words for the
// same figure of each game.

#include <cstddef>
#include <iterator>

namespace terzine {

// The rows of kRunFigures, in the single run's order.
enum class TRunFigure {
    Spins,
    Balance,
    HighestBalance,
    LowestBalance,
    HighestStake,
    Attacks,
    Staked
};

struct TRunFigureInfo {
    TRunFigure Figure;
    const char* Key;   // the single run's JSON
    const char* Words; // the text reports' and the pages' English
    // The window's caption, as written there (its translations start from
    // it); nullptr for a figure the window does not show.
    const char* Caption;
};

inline constexpr TRunFigureInfo kRunFigures[] = {
    {TRunFigure::Spins, "spins", "Spins", "Boules"},
    {TRunFigure::Balance, "balance", "Balance", "Cassa"},
    {TRunFigure::HighestBalance, "max_balance", "Highest balance", "Max Cassa"},
    {TRunFigure::LowestBalance, "min_balance", "Lowest balance", "Max Scoperto"},
    {TRunFigure::HighestStake, "max_stake", "Highest stake", "Max Puntata"},
    {TRunFigure::Attacks, "attacks", "Attacked spins", "Colpi giocati"},
    // Summed as a study sums it; a replayed game's only.
    {TRunFigure::Staked, "staked", "Staked", nullptr},
};

constexpr const TRunFigureInfo& InfoOf(TRunFigure figure) {
    return kRunFigures[static_cast<size_t>(figure)];
}

constexpr bool RowsFollowTheFigures() {
    for (size_t i = 0; i < std::size(kRunFigures); ++i)
        if (static_cast<size_t>(kRunFigures[i].Figure) != i) return false;
    return true;
}
static_assert(RowsFollowTheFigures(), "kRunFigures is indexed by TRunFigure");

} // namespace terzine
