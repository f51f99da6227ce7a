// The exact solver of an automatic game against every hit/miss sequence of a
// few spins played with TGame, against the chain of TGame's own states run for
// thousands of spins, against Wald's identity, against a study of many games,
// and its refusals.

#include "exact/Exact.h"
#include "study/Study.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace terzine {
namespace {

// Nine streets of three numbers hit with 27 of the wheel's 37 numbers; the zero is among the ten
// that miss.
constexpr double kHit = 27.0 / 37.0;
constexpr double kMiss = 10.0 / 37.0;
// Streets 1..9 are marked after every spin; numbers 1 and 36 lie on streets 1
// and 12, so they hit and miss them.
constexpr uint32_t kMarked = 0x1FF;
constexpr int32_t kHitNumber = 1;
constexpr int32_t kMissNumber = 36;

// Every sequence of hits and misses up to the game's end or `maxSpins`,
// weighted by its probability: the figures the solver must give, found
// without any of its reasoning about cycles, stakes or bands of balances.
struct TEnumeration {
    // WonSpins and LostSpins are sums weighted by probability, not means: ExpectSameFigures
    // divides them by the probability of their end. TSteppedChain fills the same struct, so one
    // comparison serves both.
    uint64_t MaxSpins = 0;
    std::array<double, kGameEnds> Ends{};
    double WonSpins = 0, LostSpins = 0;
    std::map<int64_t, double> Balances;
    double Staked = 0, Attacks = 0;

    // Recurses once per spin and branches in two, so the work can double with each spin: 20 spins
    // make up to 2^20, about a million, sequences. `weight` is the probability of the sequence so
    // far and `staked` the sum of its settled stakes.
    void Play(const TGame& game, double weight, int64_t staked) {
        if (static_cast<uint64_t>(game.SpinCount) == MaxSpins) return Record(game, TGameEnd::Unfinished, weight, staked);
        for (const bool hit : {true, false}) {
            // Each branch plays a copy, so the miss starts from the same state as the hit. The
            // number is set by hand, which leaves the random source out of it.
            TGame next = game;
            next.CurrentNumber = hit ? kHitNumber : kMissNumber;
            // The bet is read before ProcessAutoSpin, which moves the game on. With fewer than two
            // spins played no attack is settled and the spin costs nothing; from the third spin
            // on, an attack with a stake of 2 on 9 streets counts 18.
            const bool settledAttack = next.SpinCount >= 2 && next.Attacking > 0;
            const int64_t cost = settledAttack ? next.Stake * next.StreetsToPlay : 0;
            next.ProcessAutoSpin(kMarked);
            const double share = weight * (hit ? kHit : kMiss);
            if (const std::optional<TGameEnd> end = StopReached(next))
                Record(next, *end, share, staked + cost);
            else
                Play(next, share, staked + cost);
        }
    }

    void Record(const TGame& game, TGameEnd end, double weight, int64_t staked) {
        Ends[static_cast<int>(end)] += weight;
        if (end == TGameEnd::Won) WonSpins += weight * static_cast<double>(game.SpinCount);
        if (end == TGameEnd::Lost) LostSpins += weight * static_cast<double>(game.SpinCount);
        Balances[game.Balance] += weight;
        Staked += weight * static_cast<double>(staked);
        Attacks += weight * static_cast<double>(game.AttackCount);
    }

    // The nearest rank is the lowest balance at which the shares added from below reach the
    // fraction. With 0.3 at -5 and 0.7 at 2, the fraction 0.05 gives -5 and 0.5 gives 2. The last
    // line serves if rounding leaves the sum short, and needs at least one recorded balance.
    int64_t NearestRank(double fraction) const {
        double below = 0;
        for (const auto& [balance, share] : Balances)
            if ((below += share) >= fraction) return balance;
        return Balances.rbegin()->first;
    }
};

TEnumeration Enumerate(const TRunSettings& settings, uint64_t maxSpins) {
    TQuietHost host;
    TRandom unused;
    TGame game(host, unused);
    settings.ApplyTo(game);
    game.ResetGame();
    TEnumeration all;
    all.MaxSpins = maxSpins;
    if (maxSpins == 0) all.Record(game, TGameEnd::Unfinished, 1, 0);
    else all.Play(game, 1, 0);
    return all;
}

TExactAnswer Solve(const TRunSettings& settings, uint64_t maxSpins) {
    std::atomic<bool> stop{false};
    // A missing answer fails the test but yields a default one, so the caller's comparisons go on
    // without dereferencing an empty optional.
    const std::optional<TExactAnswer> answer = SolveExact(settings, maxSpins, stop);
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(TExactAnswer{});
}

void ExpectNear(double actual, double expected, const char* what) {
    // Relative above 1, absolute below: an expected 2000 allows 2e-9, an expected 0.001 still
    // 1e-12.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

void ExpectSameFigures(const TExactAnswer& exact, const TEnumeration& all) {
    for (int end = 0; end < kGameEnds; ++end) ExpectNear(exact.EndProbability[end], all.Ends[end], GameEndKey(static_cast<TGameEnd>(end)));
    const double won = all.Ends[static_cast<int>(TGameEnd::Won)];
    const double lost = all.Ends[static_cast<int>(TGameEnd::Lost)];
    // A mean must be there exactly when its end has a probability above 0, which is also what the
    // divisions below need.
    EXPECT_EQ(exact.WonMeanSpins.has_value(), won > 0);
    EXPECT_EQ(exact.LostMeanSpins.has_value(), lost > 0);
    if (won > 0) ExpectNear(*exact.WonMeanSpins, all.WonSpins / won, "won spins");
    if (lost > 0) ExpectNear(*exact.LostMeanSpins, all.LostSpins / lost, "lost spins");
    double meanBalance = 0;
    for (const auto& [balance, share] : all.Balances) meanBalance += share * static_cast<double>(balance);
    ExpectNear(exact.MeanBalance, meanBalance, "mean balance");
    EXPECT_EQ(exact.BalanceP5, all.NearestRank(0.05));
    EXPECT_EQ(exact.BalanceMedian, all.NearestRank(0.5));
    EXPECT_EQ(exact.BalanceP95, all.NearestRank(0.95));
    ExpectNear(exact.MeanStaked, all.Staked, "staked");
    ExpectNear(exact.MeanAttacks, all.Attacks, "attacks");
    EXPECT_NEAR(exact.WaldResidual, 0, 1e-9 * std::max(1.0, std::fabs(all.Staked)));
}

// The chain of TGame's own states, found by playing a hit and a miss from
// each, with games in the same state merged, then run spin by spin: the
// figures of runs far too long to enumerate, without the solver's reasoning
// about cycles or bands of balances.
class TSteppedChain {
public:
    explicit TSteppedChain(const TRunSettings& settings)
        : Threshold(TGame::kRiskThresholdBase - settings.RiskLevel) {
        TGame game(Host, Unused);
        settings.ApplyTo(game);
        game.ResetGame();
        // States grows while the loop runs: AddOutcomes appends each state it meets for the first
        // time, and the loop ends when none is new. The fresh game goes in first, as state 0,
        // where Run places all the mass.
        for (size_t state = StateOf(game); state < States.size(); ++state) AddOutcomes(state);
    }

    // Long sums over many spins and states are kept in long double, so that
    // their rounding stays well below the figures' tolerance.
    TEnumeration Run(uint64_t maxSpins) const {
        // `mass` holds, for each state, the probability that a game is still going there before
        // the spin; `next` collects it for the spin after. What ends moves to `ends` for good, so
        // `ends` and the mass left add up to 1.
        std::vector<double> mass(States.size()), next(States.size());
        mass[0] = 1;
        long double staked = 0, attacks = 0;
        std::array<long double, kGameEnds> ends{};
        std::array<long double, 2> endSpins{};
        std::map<int64_t, long double> balances;
        for (uint64_t spin = 1; spin <= maxSpins; ++spin) {
            std::fill(next.begin(), next.end(), 0.0);
            for (size_t state = 0; state < States.size(); ++state) {
                if (mass[state] == 0) continue;
                // The stake is settled whether the spin hits or misses, so it is charged once for
                // the state's whole mass and not per outcome.
                staked += mass[state] * static_cast<long double>(States[state].Cost);
                for (const TOutcome& outcome : States[state].Outcomes) {
                    const double share = mass[state] * outcome.Weight;
                    attacks += share * outcome.Attack;
                    if (!outcome.End) {
                        next[outcome.Next] += share;
                        continue;
                    }
                    const auto end = static_cast<size_t>(*outcome.End);
                    ends[end] += share;
                    balances[outcome.Balance] += share;
                    // Just two ends have a mean length, won and lost, and they hold the first two
                    // places of TGameEnd; the guard keeps a game that reaches both stops at once
                    // from writing past the array.
                    if (end < endSpins.size()) endSpins[end] += share * static_cast<long double>(spin);
                }
            }
            std::swap(mass, next);
        }
        // Mass left after the last spin belongs to unfinished games, at the balance of their
        // state. With maxSpins 0 that is the start state with mass 1.
        for (size_t state = 0; state < States.size(); ++state) {
            ends[static_cast<int>(TGameEnd::Unfinished)] += mass[state];
            balances[States[state].Game.Balance] += mass[state];
        }
        TEnumeration all;
        all.Staked = static_cast<double>(staked);
        all.Attacks = static_cast<double>(attacks);
        for (int end = 0; end < kGameEnds; ++end) all.Ends[end] = static_cast<double>(ends[end]);
        all.WonSpins = static_cast<double>(endSpins[static_cast<int>(TGameEnd::Won)]);
        all.LostSpins = static_cast<double>(endSpins[static_cast<int>(TGameEnd::Lost)]);
        for (const auto& [balance, share] : balances) all.Balances[balance] = static_cast<double>(share);
        return all;
    }

private:
    // `Next` counts while `End` is empty, and `Balance` once it is set; the other one keeps its
    // default and means nothing.
    struct TOutcome {
        double Weight = 0;
        int Attack = 0;
        std::optional<TGameEnd> End;
        size_t Next = 0;
        int64_t Balance = 0;
    };
    // `Game` is the first game found in the state and stands for all that share its key. Their
    // spin and attack counts may differ, so Run counts the spins itself and AddOutcomes stores
    // attacks as differences.
    struct TState {
        TGame Game;
        int64_t Cost = 0;
        std::array<TOutcome, 2> Outcomes{};
    };

    // The cycle's losses count only up to the threshold they are compared with.
    size_t StateOf(const TGame& game) {
        // The chain relies on the spin count making no difference beyond two, so games after 57
        // and after 900 spins share a state if the rest agrees. Without the cap each further spin
        // would open new states and the search in the constructor would not end.
        const auto key = std::tuple{std::min<int64_t>(game.SpinCount, 2), game.Balance, game.Stake,
                                    game.Attacking, game.CyclePos,
                                    std::min<int64_t>(game.CycleLosses, std::max<int64_t>(Threshold, 0))};
        // The number offered is the place the new state is about to take, so push_back has to
        // follow at once; a known key keeps its old number and nothing is appended.
        const auto [at, added] = Index.try_emplace(key, States.size());
        if (added) States.push_back({game});
        return at->second;
    }

    void AddOutcomes(size_t state) {
        // A copy, not a reference: StateOf may append to States and move its elements. For the
        // same reason the outcome is stored through States[state] anew at the end.
        const TGame game = States[state].Game;
        const bool settledAttack = game.SpinCount >= 2 && game.Attacking > 0;
        States[state].Cost = settledAttack ? game.Stake * game.StreetsToPlay : 0;
        for (const bool hit : {true, false}) {
            TGame next = game;
            next.CurrentNumber = hit ? kHitNumber : kMissNumber;
            next.ProcessAutoSpin(kMarked);
            TOutcome outcome;
            outcome.Weight = hit ? kHit : kMiss;
            outcome.Attack = static_cast<int>(next.AttackCount - game.AttackCount);
            if (const std::optional<TGameEnd> end = StopReached(next)) {
                outcome.End = *end;
                outcome.Balance = next.Balance;
            } else {
                outcome.Next = StateOf(next);
            }
            States[state].Outcomes[hit ? 0 : 1] = outcome;
        }
    }

    const int64_t Threshold;
    TQuietHost Host;
    TRandom Unused;
    std::vector<TState> States;
    std::map<std::tuple<int64_t, int64_t, int64_t, int64_t, int64_t, int64_t>, size_t> Index;
};

struct TSmallCase {
    const char* Name;
    TRunSettings Settings; // stop win, stop loss, base stake, cap, risk
    uint64_t MaxSpins;
};

TEST(ExactTest, EveryFigureMatchesTheEnumerationOfAllHitMissSequences) {
    const TSmallCase cases[] = {
        {"one miss arms the attack", {6, 20, 1, 4, 9}, 17},
        {"two misses arm it, past the first cycle", {3, 10, 1, 3, 8}, 20},
        {"always attacking", {9, 30, 2, 5, 10}, 14},
        {"risk above 10", {20, 9, 1, 64, 13}, 15},
        {"negative base stake", {10, 15, -1, 3, 10}, 14},
        {"cap below the base stake", {12, 30, 3, 1, 9}, 17},
        {"stake 0 never moves the balance", {5, 5, 0, 0, 10}, 12},
        {"cap 0 freezes the stake once behind", {40, 40, 3, 0, 10}, 14},
        {"cap far below", {40, 60, 1, INT32_MIN, 10}, 12},
        {"huge base stake", {50, 1000, INT32_MAX, INT32_MAX, 10}, 10},
        {"stop win 0 ends at the first spin", {0, 10, 1, 4, 5}, 6},
        {"stop loss 0 ends at the first spin", {5, 0, 1, 4, 10}, 6},
        {"both stops at the first spin", {-3, -3, 1, 4, 5}, 6},
        {"no spin at all", {50, 1000, 1, 64, 5}, 0},
        {"never attacked", {50, 1000, 1, 64, -5}, 12},
        {"the lowest risk", {50, 1000, 1, 64, INT32_MIN}, 8},
        {"the highest risk", {7, 7, 1, 2, INT32_MAX}, 13},
        {"stops one apart", {1, 1, 1, 2, 10}, 14},
    };
    for (const TSmallCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectSameFigures(Solve(c.Settings, c.MaxSpins), Enumerate(c.Settings, c.MaxSpins));
    }
}

// Once the living games keep the shape of their spread, the solver sums the
// periods left instead of playing them: the figures must be those of playing
// every spin, the few games still going included.
TEST(ExactTest, SkippingTheSettledSpinsKeepsTheFiguresOfPlayingThem) {
    const TSmallCase cases[] = {
        {"most games stuck on a stake of 0", {12, 12, 1, 0, 9}, 9000},
        {"wide stops", {120, 120, 1, 3, 9}, 10000},
    };
    for (const TSmallCase& c : cases) {
        SCOPED_TRACE(c.Name);
        uint64_t lastReport = 0, longestGap = 0;
        const TExactProgress progress = [&](uint64_t spins) {
            // A jump of more than twenty cycles between two reports shows that a stretch was
            // summed and not played. Without this check the test could pass with the shortcut
            // unused.
            longestGap = std::max(longestGap, spins - lastReport);
            lastReport = spins;
        };
        std::atomic<bool> stop{false};
        const std::optional<TExactAnswer> exact = SolveExact(c.Settings, c.MaxSpins, stop, progress);
        ASSERT_TRUE(exact.has_value());
        EXPECT_GT(longestGap, uint64_t{TGame::kCycleLength} * 20) << "no spins were skipped";
        const TEnumeration all = TSteppedChain(c.Settings).Run(c.MaxSpins);
        ExpectSameFigures(*exact, all);
        const double unfinished = all.Ends[static_cast<int>(TGameEnd::Unfinished)];
        // Unfinished games can be so rare that the 1e-12 of ExpectNear says little about them, so
        // their probability is checked again relative to its own size.
        EXPECT_NEAR(exact->EndProbability[static_cast<int>(TGameEnd::Unfinished)], unfinished, 1e-10 * unfinished);
    }
}

TEST(ExactTest, WaldResidualVanishesOverLongGames) {
    const TSmallCase cases[] = {
        {"defaults, risk 1", {50, 1000, 1, 64, 1}, 2000},
        {"defaults, risk 5", {50, 1000, 1, 64, 5}, 2000},
        {"defaults, risk 10", {50, 1000, 1, 64, 10}, 2000},
        {"wide stops, big cap", {500, 3000, 2, 300, 7}, 600},
        {"negative base stake", {100, 100, -4, 10, 9}, 2000},
        {"cut mid-cycle", {50, 1000, 1, 64, 3}, 2007},
    };
    for (const TSmallCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TExactAnswer exact = Solve(c.Settings, c.MaxSpins);
        double total = 0;
        for (double p : exact.EndProbability) total += p;
        EXPECT_NEAR(total, 1, 1e-12);
        EXPECT_NEAR(exact.WaldResidual, 0, 1e-9 * std::fabs(exact.MeanStaked));
        // The cost is checked where there is one, as a game without stakes has none. 100/37 holds
        // for negative stakes too, since loss and stake change sign together.
        if (exact.CostPercent) {
            EXPECT_NEAR(*exact.CostPercent, 100.0 / 37, 1e-9);
        }
    }
}

TEST(ExactTest, AgreesWithAStudyOfManyGames) {
    TStudyConfig config;
    config.Settings = {30, 300, 1, 16, 8};
    config.MaxSpins = 600;
    config.Seed = 99;
    constexpr uint64_t kGames = 20000;
    const TExactAnswer exact = Solve(config.Settings, config.MaxSpins);
    std::atomic<bool> stop{false};
    std::array<double, kGameEnds> counts{};
    double balanceSum = 0, balanceSquares = 0;
    for (uint64_t game = 0; game < kGames; ++game) {
        const TGameResult result = *PlayStudyGame(config, game, stop);
        ++counts[static_cast<int>(result.End)];
        balanceSum += static_cast<double>(result.Balance);
        balanceSquares += static_cast<double>(result.Balance) * static_cast<double>(result.Balance);
    }
    for (int end = 0; end < kGameEnds; ++end) {
        const double p = exact.EndProbability[end];
        // The share of games with an end has the standard error sqrt(p(1 - p) / n): for p = 0.5
        // and 20000 games 0.0035, so about 0.018 is allowed. The 1e-12 is for p at 0 or 1, where
        // the error vanishes.
        const double error = std::sqrt(p * (1 - p) / kGames);
        EXPECT_NEAR(counts[end] / kGames, p, 5 * error + 1e-12) << GameEndKey(static_cast<TGameEnd>(end));
    }
    const double mean = balanceSum / kGames;
    // The mean of the squares minus the square of the mean is the variance; divided by the number
    // of games, its root is the standard error of the mean.
    const double spread = std::sqrt((balanceSquares / kGames - mean * mean) / kGames);
    EXPECT_NEAR(mean, exact.MeanBalance, 5 * spread);
}

TEST(ExactTest, ChainsOverTheMemoryLimitAreRefusedBeforeSolving) {
    const struct {
        const char* Name;
        TRunSettings Settings;
    } cases[] = {
        {"stop loss of two billion", {50, 2000000000, 1, 64, 5}},
        {"stop win of two billion", {2000000000, 1000, 1, 1, 5}},
        {"huge cap with a large stop loss", {50, 100000000, 1, INT32_MAX, 5}},
        {"hugely negative base stake", {1000000, 1000000, INT32_MIN, INT32_MAX, 5}},
    };
    std::atomic<bool> stop{false};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The refusal is an exception and not an empty answer, which stands for a stop. Returning
        // at all, with or without an answer, reaches ADD_FAILURE.
        try {
            SolveExact(c.Settings, 100000, stop);
            ADD_FAILURE() << "solved";
        } catch (const TExactTooLarge& e) {
            EXPECT_NE(std::string(e.what()).find("limit of 1 GB"), std::string::npos) << e.what();
        }
    }
}

TEST(ExactTest, RaisedStopFlagGivesNoAnswer) {
    // The flag is up before the call, and other tests solve these same settings, so the empty
    // result comes from the stop and not from the chain's size.
    std::atomic<bool> stop{true};
    EXPECT_FALSE(SolveExact({50, 1000, 1, 64, 5}, 100000, stop).has_value());
}

} // namespace
} // namespace terzine
