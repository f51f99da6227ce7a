#pragma once

// The study's figures, derived from the gathered sums, as a text table or a
// JSON object.

#include "study/Shard.h"
#include "study/Study.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>
#include <string>

namespace terzine {

constexpr double kWheelCostPercent = 100.0 / 37.0;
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
    // Set for a report of one shard of a study.
    std::optional<TShard> Shard;
};

TStudySummary Summarize(const TStudyConfig& config, const TStudyOutcome& outcome);

// The cost's 95% interval in percent, its standard error times kZ95 either
// side; nothing without a standard error.
std::optional<TInterval> CostIntervalPercent(const TStudySummary& summary);


// The study's seed and how it names the games' streams, as the reports say it.
std::string StreamsText(const TStudyConfig& config);

// Why the intervals may treat the games as independent.
constexpr const char* kIndependenceText =
    "Games are independent up to 2^64 games: each plays a Philox4x32-10 stream of its own.\n";

// The single run that replays game `game` (a number, or a placeholder such as
// "G") of the study: the same spins, settings and most spins, so the same
// row; `settings` is what follows the method, the settings as options unless
// given.
std::string ReplayCommand(const TStudyConfig& config, const std::string& game,
                          const std::string& settings = "");

// What the reports of a study and of a sweep share: the line and the JSON
// of a shard (`scope` says whose games they are), and the closing line of
// time and speed.
std::string ShardLine(const TShard& shard, const char* scope);
nlohmann::ordered_json ShardJson(const TShard& shard);
std::string ElapsedLine(double seconds, double spinsPerSecond, unsigned threads);

std::string StudyText(const TStudyConfig& config, const TStudySummary& summary);
// One line. Everything that depends on the machine or the thread count is
// under the key "performance"; the rest is the same for every thread count.
std::string StudyJson(const TStudyConfig& config, const TStudySummary& summary);
// The same report as an object, for reports that hold several studies.
nlohmann::ordered_json StudyJsonObject(const TStudyConfig& config, const TStudySummary& summary);

} // namespace terzine
