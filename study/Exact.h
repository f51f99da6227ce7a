#pragma once

// The exact figures of one automatic game on random spins: the probability of
// every reachable state is carried forward spin by spin, in double precision,
// instead of sampling games. Every settled spin hits with probability 27/37
// whichever nine streets are marked, so a game is a Markov chain on its
// balance, stake and cycle counters. Once the living games keep the shape of
// their spread from one cycle to the next, every later cycle only scales it,
// and the cycles left are summed instead of played.

#include "study/SimRun.h"
#include "study/StudyStats.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace terzine {

// The chain of these settings would not fit in memory; the message names the
// limit.
struct TExactTooLarge : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Why the manual method has no exact answer, in one line.
extern const char* const kManualHasNoExactAnswer;

// The most memory the chain may take.
constexpr uint64_t kExactMemoryLimit = uint64_t{1} << 30;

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

// Throws TExactTooLarge when SolveExact would refuse these settings.
void CheckExactFits(const TRunSettings& settings, uint64_t maxSpins);

using TExactProgress = std::function<void(uint64_t spinsDone)>;

// Solves the chain for up to `maxSpins` spins (fewer when no game can still be
// going, and the settled cycles summed). Returns nothing once `stop` is raised; throws TExactTooLarge before
// allocating anything when the chain would need more than kExactMemoryLimit.
// `progress`, when given, is called now and then with the spins done.
std::optional<TExactAnswer> SolveExact(const TRunSettings& settings, uint64_t maxSpins,
                                       const std::atomic<bool>& stop,
                                       const TExactProgress& progress = {});

} // namespace terzine
