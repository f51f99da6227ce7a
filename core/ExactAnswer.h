#pragma once

// The true figures of one automatic game, as the exact solver finds them and
// as a study's reports set them beside their estimates. The solver fills
// them and the runner's cells carry them, so the type lives below both.

#include "core/GameEnd.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace terzine {

// The figures a study estimates, as their true values for one game of at most
// MaxSpins spins. Like the study's, every figure over "games" counts all of
// them, unfinished ones included (their balance after the last spin).
struct TExactAnswer {
    // P(the game ends this way), indexed by TGameEnd; Unfinished is the
    // probability that it is still going after MaxSpins spins.
    std::array<double, kGameEnds> EndProbability{};
    // E[spins | won], E[spins | lost]; nothing where that end has probability 0.
    std::optional<double> WonMeanSpins, LostMeanSpins;
    // E[final balance], and its 5th, 50th and 95th percentiles by nearest rank:
    // the smallest balance v with P(balance <= v) at least the fraction.
    double MeanBalance = 0;
    int64_t BalanceP5 = 0, BalanceMedian = 0, BalanceP95 = 0;
    // E[stake times streets over the settled, attacked spins].
    double MeanStaked = 0;
    // E[spins after which the attack is on] (unsettled spins and the last one
    // included, as the game counts them).
    double MeanAttacks = 0;
    // -E[balance] / E[staked] in percent, as the study's -net / staked; nothing
    // when nothing positive is staked.
    std::optional<double> CostPercent;
    // E[balance] + E[staked] / 37: zero by Wald's identity, since every attacked
    // spin loses 1/37 of its stake on average; what is left is rounding.
    double WaldResidual = 0;
    // (balance, stake) pairs the chain holds.
    uint64_t States = 0;
    // P(final balance = b) for every b it can take, ascending: the exact
    // distribution that the percentiles above come from.
    std::vector<std::pair<int64_t, double>> BalanceLaw;
};

// The exact answer set beside a study's estimates, or why there is none.
struct TExactBeside {
    std::optional<TExactAnswer> Answer;
    std::string WhyNone;
};

} // namespace terzine
