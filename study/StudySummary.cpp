#include "study/StudySummary.h"

#include <cmath>
#include <limits>

namespace terzine {

namespace {

std::optional<double> MeanOf(TBigInt sum, uint64_t count) {
    if (count == 0) return std::nullopt;
    return static_cast<double>(static_cast<long double>(sum) / static_cast<long double>(count));
}

TSpinSummary SummarizeSpins(const TSpinFigures& figures) {
    TSpinSummary summary;
    summary.Games = figures.Games;
    summary.Mean = MeanOf(figures.SpinSum, figures.Games);
    summary.Median = Percentile(figures.Spins, 0.5);
    summary.P95 = Percentile(figures.Spins, 0.95);
    return summary;
}

// Delta method for R = sum(x) / sum(y) over independent games, x the loss
// -b and y the amount staked: SE(R) = sqrt(n / (n - 1) * sum((x_i - R y_i)^2))
// / Y. With X = sum(x) = -B and Y = sum(y), Y^2 times that sum of squares is
// sum((Y b_i - B y_i)^2) = Y^2 sum(b^2) - 2 B Y sum(b y) + B^2 sum(y^2),
// computed exactly in integers, so nothing cancels once rounded.
std::optional<double> CostErrorPercent(const TStudyStats& stats) {
    if (stats.Games < 2 || stats.StakedSum <= 0) return std::nullopt;
    const TLossMoments& m = stats.Moments;
    const TWideInt balance = stats.BalanceSum;
    const TWideInt staked = stats.StakedSum;
    const TWideInt scaledResiduals = staked * staked * m.BalanceSquares -
                                     TWideInt(2) * balance * staked * m.BalanceStaked +
                                     balance * balance * m.StakedSquares;
    const long double n = static_cast<long double>(stats.Games);
    const long double y = static_cast<long double>(stats.StakedSum);
    return static_cast<double>(100 * std::sqrt(n / (n - 1) * scaledResiduals.ToLongDouble()) /
                               (y * y));
}

} // namespace

std::optional<TInterval> WilsonInterval(uint64_t hits, uint64_t trials) {
    if (trials == 0) return std::nullopt;
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(hits) / n;
    const double z2 = kZ95 * kZ95;
    const double denominator = 1 + z2 / n;
    const double centre = (p + z2 / (2 * n)) / denominator;
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / denominator;
    // At a share of 0 or 1 one end is exactly 0 or 1, which rounding would blur.
    return TInterval{hits == 0 ? 0.0 : std::max(0.0, centre - half),
                     hits == trials ? 1.0 : std::min(1.0, centre + half)};
}

std::optional<TInterval> MeanNetInterval(const TStudyStats& stats) {
    if (stats.Games < 2) return std::nullopt;
    // n^2 (n - 1) times the variance of the mean: n sum(b^2) - B^2, exact.
    const TWideInt games = TBigInt{stats.Games};
    const TWideInt balance = stats.BalanceSum;
    const TWideInt spread = games * stats.Moments.BalanceSquares - balance * balance;
    const long double n = static_cast<long double>(stats.Games);
    const long double mean = static_cast<long double>(stats.BalanceSum) / n;
    const long double half = kZ95 * std::sqrt(spread.ToLongDouble() / (n - 1)) / n;
    return TInterval{static_cast<double>(mean - half), static_cast<double>(mean + half)};
}

TStudySummary Summarize(const TStudyConfig& config, const TStudyOutcome& outcome) {
    const TStudyStats& stats = outcome.Stats;
    TStudySummary s;
    s.GamesRequested = config.Games;
    s.Games = stats.Games;
    s.Partial = outcome.Interrupted;
    for (int end = 0; end < kGameEnds; ++end) {
        TEndShare& share = s.Ends[end];
        share.Games = stats.EndCounts[end];
        if (stats.Games > 0)
            share.Share = static_cast<double>(share.Games) / static_cast<double>(stats.Games);
        share.Interval = WilsonInterval(share.Games, stats.Games);
    }
    s.WonSpins = SummarizeSpins(stats.WonSpins);
    s.LostSpins = SummarizeSpins(stats.LostSpins);
    s.MeanBalance = MeanOf(stats.BalanceSum, stats.Games);
    s.MeanLowestBalance = MeanOf(stats.MinBalanceSum, stats.Games);
    s.LowestBalanceP5 = PercentileOfNegated(stats.MinBalanceDepth, 0.05);
    s.MeanHighestStake = MeanOf(stats.MaxStakeSum, stats.Games);
    s.MeanAttacks = MeanOf(stats.AttackSum, stats.Games);
    if (stats.Games > 0) {
        s.WorstBalance = stats.WorstBalance;
        s.HighestStake = stats.HighestStake;
    }
    s.TotalSpins = stats.TotalSpins;
    s.Staked = stats.StakedSum;
    s.Net = stats.BalanceSum;
    if (stats.StakedSum > 0)
        s.CostPercent = -100 * ToDouble(stats.BalanceSum) / ToDouble(stats.StakedSum);
    s.CostErrorPercent = CostErrorPercent(stats);
    s.Seconds = std::chrono::duration<double>(outcome.Elapsed).count();
    s.Threads = config.Threads;
    return s;
}

std::optional<TInterval> CostIntervalPercent(const TStudySummary& s) {
    if (!s.CostPercent || !s.CostErrorPercent) return std::nullopt;
    return TInterval{*s.CostPercent - kZ95 * *s.CostErrorPercent,
                     *s.CostPercent + kZ95 * *s.CostErrorPercent};
}

} // namespace terzine
