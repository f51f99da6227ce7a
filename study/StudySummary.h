#pragma once

// A study's figures derived from its exact sums: shares with their 95%
// intervals, means, percentiles and the cost of the amount staked. Every
// report and window shows these; none of them computes its own.

#include "study/Shard.h"
#include "study/Study.h"

#include <array>
#include <optional>

namespace terzine {

// The normal quantile of a two-sided 95% interval.
constexpr double kZ95 = 1.959963984540054;

struct TInterval {
    double Low = 0;
    double High = 0;

    bool Contains(double value) const { return value >= Low && value <= High; }
};

// The 95% Wilson score interval of a share of `hits` in `trials`; nothing for
// no trials.
std::optional<TInterval> WilsonInterval(uint64_t hits, uint64_t trials);

// The 95% interval of the mean net result per game (normal approximation,
// sample variance over games); nothing for fewer than two games.
std::optional<TInterval> MeanNetInterval(const TStudyStats& stats);

struct TEndShare {
    uint64_t Games = 0;
    std::optional<double> Share;
    std::optional<TInterval> Interval;
};

struct TSpinSummary {
    uint64_t Games = 0;
    std::optional<double> Mean;
    std::optional<uint64_t> Median, P95;
};

struct TStudySummary {
    uint64_t GamesRequested = 0;
    uint64_t Games = 0;
    bool Partial = false;
    std::array<TEndShare, kGameEnds> Ends;
    TSpinSummary WonSpins, LostSpins;
    std::optional<double> MeanBalance;
    std::optional<double> MeanLowestBalance;
    std::optional<int64_t> LowestBalanceP5, WorstBalance;
    std::optional<double> MeanHighestStake;
    std::optional<int64_t> HighestStake;
    std::optional<double> MeanAttacks;
    TBigInt TotalSpins = 0;
    TBigInt Staked = 0;
    TBigInt Net = 0;
    // -net / staked in percent; its standard error by the delta method over
    // games (the games are independent, the ratio is of their sums).
    std::optional<double> CostPercent, CostErrorPercent;
    double Seconds = 0;
    unsigned Threads = 1;
    // Set when a study went on from a checkpoint that held this many games.
    std::optional<uint64_t> ResumedFromGames;
    // Set for a report of one shard of a study.
    std::optional<TShard> Shard;
};

TStudySummary Summarize(const TStudyConfig& config, const TStudyOutcome& outcome);

// The cost's 95% interval in percent, its standard error times kZ95 either
// side; nothing without a standard error.
std::optional<TInterval> CostIntervalPercent(const TStudySummary& summary);

} // namespace terzine
