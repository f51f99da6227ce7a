/*
 * Turns a study's configuration and summary into a text report or a JSON report. StudyText joins
 * header lines, the table of ends, the table of spins, the single figures and the closing lines,
 * each part built by a helper that returns a string. StudyJsonObject builds an ordered object from
 * the same summary, and StudyJson prints that object on one line. The text rounds means, shares
 * and the cost with FigureDecimals for the Report output, while the JSON hands over the numbers
 * without that rounding. Nothing is stored between calls; ShardLine, ElapsedLine and ResumedLine
 * take plain values so that the sweep's report can use them too.
 */
#include "report/StudyReport.h"

#include "commands/CommandWords.h"
#include "core/RunFigures.h"
#include "core/Wheel.h"
#include "report/NumberText.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <nlohmann/json.hpp>

namespace terzine {

std::string StreamsText(const TStudyConfig& config) {
    const std::string seed = std::to_string(config.Seed);
    return "seed " + seed + " (game g: stream g of seed " + seed + ")";
}

namespace {

// The digits of a figure standing on its own, as every report gives it.
int Digits(TFigure figure) {
    return FigureDecimals(figure, TFigureOutput::Report);
}

// Rows follow the numeric order of TGameEnd, which is also the index into s.Ends. The header and
// the rows use the same widths, so a change to one format string needs the same change in the
// other.
std::string EndRows(const TStudySummary& s) {
    std::string text =
        Format("{:<16} {:>12} {:>9}   {}\n", "End", "Games", "Share", "95% interval (Wilson)");
    for (int end = 0; end < kGameEnds; ++end) {
        const TEndShare& share = s.Ends[end];
        const int decimals = Digits(EndFigure(static_cast<TGameEnd>(end)));
        text +=
            Format("{:<16} {:>12} {:>9}   {}\n", kEnglishEndCaptions[static_cast<TGameEnd>(end)],
                   static_cast<unsigned long long>(share.Games), PercentText(share.Share, decimals),
                   DashIntervalText(InPercent(share.Interval), decimals, "%"));
    }
    return text;
}

std::string SpinRows(const TStudySummary& s) {
    std::string text =
        Format("{:<16} {:>12} {:>12} {:>12}\n", "Spins to the end", "Mean", "Median", "95th pct");
    // Appends to the text outside, which it holds by reference. Only the mean takes decimals from
    // its figure; the median and the 95th percentile go through WholeText.
    auto row = [&text](const char* caption, const TSpinSummary& spins, TFigure mean) {
        text +=
            Format("{:<16} {:>12} {:>12} {:>12}\n", caption, FixedText(spins.Mean, Digits(mean)),
                   WholeText(spins.Median), WholeText(spins.P95));
    };
    row("  won games", s.WonSpins, TFigure::WonSpinsMean);
    row("  lost games", s.LostSpins, TFigure::LostSpinsMean);
    return text;
}

std::string CostText(const TStudySummary& s) {
    if (!s.CostPercent) return kNoValue;
    std::string cost = FixedText(*s.CostPercent, Digits(TFigure::Cost)) + "%";
    // The standard error is dereferenced with no test of its own, so this relies on
    // CostIntervalPercent giving an interval only when CostErrorPercent is set.
    if (const auto interval = CostIntervalPercent(s))
        cost += Format(" (standard error {}%, 95% interval {})",
                       FixedText(*s.CostErrorPercent, Digits(TFigure::CostError)),
                       DashIntervalText(interval, Digits(TFigure::Cost), "%"));
    return cost;
}

std::string FigureRows(const TStudySummary& s) {
    std::string text;
    auto line = [&text](const std::string& caption, const std::string& value) {
        text += Format("{:<22} {}\n", caption, value);
    };
    const auto mean = [](std::optional<double> value, TFigure figure) {
        return Format("mean {}", FixedText(value, Digits(figure)));
    };
    line("Final balance", mean(s.MeanBalance, TFigure::MeanBalance));
    line(InfoOf(TRunFigure::LowestBalance).Words,
         mean(s.MeanLowestBalance, TFigure::MeanLowestBalance) + ", 5th pct " +
             WholeText(s.LowestBalanceP5) + ", worst " + WholeText(s.WorstBalance));
    line(InfoOf(TRunFigure::HighestStake).Words,
         mean(s.MeanHighestStake, TFigure::MeanHighestStake) + ", max " +
             WholeText(s.HighestStake));
    line(PerGameWords(TRunFigure::Attacks), mean(s.MeanAttacks, TFigure::MeanAttacks));
    line("Spins played", WholeText(s.TotalSpins));
    line("Total staked", WholeText(s.Staked));
    line("Net result", WholeText(s.Net));
    line("Observed cost", CostText(s) + " of the amount staked");
    line("Wheel's edge", Format("1/37 = {}", WheelCostText(Digits(TFigure::WheelEdge))));
    return text;
}

} // namespace

// Converts the spin total to a double for the two-argument overload, which the sweep's report
// calls as well, so both compute speed alike.
double SpinsPerSecond(const TStudySummary& s) {
    return SpinsPerSecond(ToDouble(s.TotalSpins), s.Seconds);
}

std::string ShardLine(const TShard& shard, const char* scope) {
    const auto number = [](uint64_t value) { return static_cast<unsigned long long>(value); };
    std::string line = "Shard " + ShardText(shard) + ": ";
    // The range is half-open, and an empty one must leave here, since End - 1 below would name a
    // game outside it. First 100 and End 200 read as "games 100 to 199".
    if (shard.Games.First == shard.Games.End) return line + "no games (more shards than games)\n";
    return line +
           Format("games {} to {} ", number(shard.Games.First), number(shard.Games.End - 1)) +
           scope + "\n";
}

std::string ElapsedLine(double seconds, double spinsPerSecond, unsigned threads) {
    return Format("Elapsed: {:.3f} s, {:.2f} million spins/s, {} thread{}\n", seconds,
                  spinsPerSecond / 1e6, threads, threads == 1 ? "" : "s");
}

std::string ResumedLine(std::optional<uint64_t> games) {
    // The empty string lets callers append the result without testing it first.
    if (!games) return "";
    return Format("Resumed: went on from a checkpoint of {} games\n",
                  static_cast<unsigned long long>(*games));
}

std::string StudyText(const TStudyConfig& config, const TStudySummary& s) {
    std::string text;
    // An interrupted study still gets the full report, with this line ahead of it; s.Games counts
    // the games the figures cover, and the line below repeats it as the study's size.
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
    text += ResumedLine(s.ResumedFromGames);
    text += "Percentiles by nearest rank; exact below 131072, else within 1/65536 of the value.\n";
    return text;
}

namespace {

// The share and its interval stay fractions here, where the text table shows percent: a share of
// 0.25 is written as 0.25, not 25.
nlohmann::ordered_json EndJson(const TEndShare& share) {
    nlohmann::ordered_json j;
    j["games"] = share.Games;
    j["share"] = OrNull(share.Share);
    j["ci95"] = IntervalJson(share.Interval);
    return j;
}

// Each inner pair starts with a string, so nlohmann::json reads the braces as an object and not as
// an array; a first item that is not a string would turn the result into an array.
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
    j["ci95_percent"] = IntervalJson(CostIntervalPercent(s));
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
    // An ordered_json keeps keys in the order they are inserted, so the order of the statements
    // below is the order in the output.
    nlohmann::ordered_json j;
    j["games"] = s.Games;
    j["games_requested"] = s.GamesRequested;
    j["partial"] = s.Partial;
    j["seed"] = config.Seed;
    j["generator"] = kStreamGenerator;
    j["method"] = MethodName(config.Method);
    j["max_spins"] = config.MaxSpins;
    j["settings"] = SettingsJson(settings);
    // The key is absent for a study that is not a shard, rather than null.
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
    // Must follow the assignment above, which replaces the whole "performance" object and would
    // drop a key set earlier.
    if (s.ResumedFromGames) j["performance"]["resumed_from_games"] = *s.ResumedFromGames;
    return j;
}

} // namespace terzine
