#include "report/StudyReport.h"

#include "commands/CommandWords.h"
#include "core/Wheel.h"
#include "report/ReportFormat.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>

namespace terzine {

std::string StreamsText(const TStudyConfig& config) {
    const std::string seed = std::to_string(config.Seed);
    return "seed " + seed + " (game g: stream g of seed " + seed + ")";
}

namespace {

std::string BigIntText(TBigInt value) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    std::string digits;
    for (; value != 0; value /= 10) {
        const int digit = static_cast<int>(value % 10);
        digits.insert(digits.begin(), static_cast<char>('0' + (negative ? -digit : digit)));
    }
    return negative ? "-" + digits : digits;
}

std::string Fixed(std::optional<double> value, int decimals) {
    return value ? Format("{:.{}f}", *value, decimals) : "-";
}

template <typename T> std::string Whole(std::optional<T> value) {
    return value ? std::to_string(*value) : "-";
}

std::string PercentText(std::optional<double> share) {
    return share ? Format("{:.2f}%", 100 * *share) : "-";
}

std::string IntervalText(std::optional<TInterval> interval) {
    return interval ? Format("{:.2f}% - {:.2f}%", 100 * interval->Low, 100 * interval->High) : "-";
}

std::string EndRows(const TStudySummary& s) {
    std::string text =
        Format("{:<16} {:>12} {:>9}   {}\n", "End", "Games", "Share", "95% interval (Wilson)");
    for (int end = 0; end < kGameEnds; ++end) {
        const TEndShare& share = s.Ends[end];
        text += Format("{:<16} {:>12} {:>9}   {}\n", kEnglishEndCaptions[static_cast<TGameEnd>(end)],
                       static_cast<unsigned long long>(share.Games),
                       PercentText(share.Share).c_str(), IntervalText(share.Interval).c_str());
    }
    return text;
}

std::string SpinRows(const TStudySummary& s) {
    std::string text =
        Format("{:<16} {:>12} {:>12} {:>12}\n", "Spins to the end", "Mean", "Median", "95th pct");
    auto row = [&text](const char* caption, const TSpinSummary& spins) {
        text += Format("{:<16} {:>12} {:>12} {:>12}\n", caption, Fixed(spins.Mean, 1).c_str(),
                       Whole(spins.Median).c_str(), Whole(spins.P95).c_str());
    };
    row("  won games", s.WonSpins);
    row("  lost games", s.LostSpins);
    return text;
}

std::string FigureRows(const TStudySummary& s) {
    std::string text;
    auto line = [&text](const char* caption, const std::string& value) {
        text += Format("{:<22} {}\n", caption, value.c_str());
    };
    line("Final balance", "mean " + Fixed(s.MeanBalance, 2));
    line("Lowest balance", "mean " + Fixed(s.MeanLowestBalance, 2) + ", 5th pct " +
                               Whole(s.LowestBalanceP5) + ", worst " + Whole(s.WorstBalance));
    line("Highest stake",
         "mean " + Fixed(s.MeanHighestStake, 2) + ", max " + Whole(s.HighestStake));
    line("Attacked spins/game", "mean " + Fixed(s.MeanAttacks, 2));
    line("Spins played", BigIntText(s.TotalSpins));
    line("Total staked", BigIntText(s.Staked));
    line("Net result", BigIntText(s.Net));
    std::string cost = "-";
    if (s.CostPercent) {
        cost = Format("{:.3f}%", *s.CostPercent);
        if (const auto interval = CostIntervalPercent(s))
            cost += Format(" (standard error {:.3f}%, 95% interval {:.3f}% - {:.3f}%)",
                           *s.CostErrorPercent, interval->Low, interval->High);
    }
    line("Observed cost", cost + " of the amount staked");
    line("Wheel's edge", Format("1/37 = {:.2f}%", kWheelCostPercent));
    return text;
}

double SpinsPerSecond(const TStudySummary& s) {
    return s.Seconds > 0 ? ToDouble(s.TotalSpins) / s.Seconds : 0;
}

} // namespace

std::string ShardLine(const TShard& shard, const char* scope) {
    const auto number = [](uint64_t value) { return static_cast<unsigned long long>(value); };
    std::string line = "Shard " + ShardText(shard) + ": ";
    if (shard.Games.First == shard.Games.End) return line + "no games (more shards than games)\n";
    return line +
           Format("games {} to {} ", number(shard.Games.First), number(shard.Games.End - 1)) +
           scope + "\n";
}

std::string ElapsedLine(double seconds, double spinsPerSecond, unsigned threads) {
    return Format("Elapsed: {:.3f} s, {:.2f} million spins/s, {} thread{}\n", seconds,
                  spinsPerSecond / 1e6, threads, threads == 1 ? "" : "s");
}

std::string StudyText(const TStudyConfig& config, const TStudySummary& s) {
    std::string text;
    if (s.Partial)
        text += Format("PARTIAL: interrupted; the figures cover the first {} of {} games\n",
                       static_cast<unsigned long long>(s.Games),
                       static_cast<unsigned long long>(s.GamesRequested));
    text += Format("Study: {} games of at most {} spins, method {}, ",
                   static_cast<unsigned long long>(s.Games),
                   static_cast<unsigned long long>(config.MaxSpins), MethodName(config.Method)) +
            StreamsText(config) + "\n";
    if (s.Shard) text += ShardLine(*s.Shard, "of the study, played as in the whole study");
    text += "Settings: " + SettingsText(config.Settings) + "\n";
    text += kIndependenceText;
    text += "Replay game G: " + ReplayCommand(config, "G") + "\n\n";
    text += EndRows(s) + "\n" + SpinRows(s) + "\n" + FigureRows(s) + "\n";
    text += ElapsedLine(s.Seconds, SpinsPerSecond(s), s.Threads);
    text += "Percentiles by nearest rank; exact below 131072, else within 1/65536 of the value.\n";
    return text;
}

namespace {

nlohmann::ordered_json BigIntJson(TBigInt value) {
    if (value >= std::numeric_limits<int64_t>::min() &&
        value <= std::numeric_limits<int64_t>::max())
        return static_cast<int64_t>(value);
    return ToDouble(value);
}

template <typename T> nlohmann::ordered_json OrNull(const std::optional<T>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json EndJson(const TEndShare& share) {
    nlohmann::ordered_json j;
    j["games"] = share.Games;
    j["share"] = OrNull(share.Share);
    j["ci95"] = share.Interval
                    ? nlohmann::ordered_json::array({share.Interval->Low, share.Interval->High})
                    : nlohmann::ordered_json(nullptr);
    return j;
}

nlohmann::ordered_json SpinJson(const TSpinSummary& spins) {
    return {{"games", spins.Games},
            {"mean", OrNull(spins.Mean)},
            {"median", OrNull(spins.Median)},
            {"p95", OrNull(spins.P95)}};
}

nlohmann::ordered_json CostJson(const TStudySummary& s) {
    nlohmann::ordered_json j;
    j["percent"] = OrNull(s.CostPercent);
    j["standard_error_percent"] = OrNull(s.CostErrorPercent);
    if (const auto interval = CostIntervalPercent(s))
        j["ci95_percent"] = {interval->Low, interval->High};
    else
        j["ci95_percent"] = nullptr;
    j["wheel_percent"] = kWheelCostPercent;
    j["standard_error_method"] = "delta method over games";
    return j;
}

} // namespace

std::string StudyJson(const TStudyConfig& config, const TStudySummary& s) {
    return StudyJsonObject(config, s).dump() + "\n";
}

nlohmann::ordered_json StudyJsonObject(const TStudyConfig& config, const TStudySummary& s) {
    const TRunSettings& settings = config.Settings;
    nlohmann::ordered_json j;
    j["games"] = s.Games;
    j["games_requested"] = s.GamesRequested;
    j["partial"] = s.Partial;
    j["seed"] = config.Seed;
    j["generator"] = kStreamGenerator;
    j["method"] = MethodName(config.Method);
    j["max_spins"] = config.MaxSpins;
    j["settings"] = SettingsJson(settings);
    if (s.Shard) j["shard"] = ShardJson(*s.Shard);
    for (int end = 0; end < kGameEnds; ++end)
        j["ends"][GameEndKey(static_cast<TGameEnd>(end))] = EndJson(s.Ends[end]);
    j["spins_to_end"] = {{"won", SpinJson(s.WonSpins)}, {"lost", SpinJson(s.LostSpins)}};
    j["final_balance"] = {{"mean", OrNull(s.MeanBalance)}};
    j["lowest_balance"] = {{"mean", OrNull(s.MeanLowestBalance)},
                           {"p5", OrNull(s.LowestBalanceP5)},
                           {"worst", OrNull(s.WorstBalance)}};
    j["highest_stake"] = {{"mean", OrNull(s.MeanHighestStake)}, {"max", OrNull(s.HighestStake)}};
    j["attacked_spins"] = {{"mean", OrNull(s.MeanAttacks)}};
    j["spins"] = BigIntJson(s.TotalSpins);
    j["staked"] = BigIntJson(s.Staked);
    j["net"] = BigIntJson(s.Net);
    j["cost"] = CostJson(s);
    j["percentiles"] = "nearest rank; exact below 131072, else within 1/65536 of the value";
    j["performance"] = {{"threads", s.Threads},
                        {"elapsed_seconds", s.Seconds},
                        {"spins_per_second", SpinsPerSecond(s)}};
    return j;
}

} // namespace terzine
