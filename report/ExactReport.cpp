#include "report/ExactReport.h"

#include "core/Wheel.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "report/StudyReport.h"
#include "settings/SettingsOutput.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace terzine {

namespace {

std::string MeanText(const std::optional<double>& mean) {
    return mean ? Format("{:.1f}", *mean) : "-";
}

nlohmann::ordered_json OrNull(const std::optional<double>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

} // namespace

std::string ExactText(const TExactQuestion& q, const TExactAnswer& a, double seconds) {
    std::string text =
        Format("Exact: one game of at most {} spins, method auto, every state's probability\n",
               static_cast<unsigned long long>(q.MaxSpins));
    text += "Settings: " + SettingsText(q.Settings) + "\n\n";
    text += Format("{:<16} {:>14}\n", "End", "Probability");
    for (int end = 0; end < kGameEnds; ++end)
        text += Format("{:<16} {:>13.6f}%\n", kEnglishEndCaptions[static_cast<TGameEnd>(end)],
                       100 * a.EndProbability[end]);
    text += Format("\n{:<16} {:>12}\n", "Spins to the end", "Mean");
    text += Format("{:<16} {:>12}\n", "  won games", MeanText(a.WonMeanSpins).c_str());
    text += Format("{:<16} {:>12}\n\n", "  lost games", MeanText(a.LostMeanSpins).c_str());
    text += Format("{:<22} mean {:.4f}, 5th pct {}, median {}, 95th pct {}\n", "Final balance",
                   a.MeanBalance, static_cast<long long>(a.BalanceP5),
                   static_cast<long long>(a.BalanceMedian), static_cast<long long>(a.BalanceP95));
    text += Format("{:<22} {:.4f}\n", "Staked per game", a.MeanStaked);
    text += Format("{:<22} {:.4f}\n", "Attacked spins/game", a.MeanAttacks);
    const std::string cost = a.CostPercent ? Format("{:.6f}%", *a.CostPercent) : "-";
    text += Format("{:<22} {} of the amount staked (Wald residual {:.3g})\n", "Cost", cost.c_str(),
                   a.WaldResidual);
    text += Format("{:<22} 1/37 = {:.6f}%\n", "Wheel's edge", kWheelCostPercent);
    text += Format("{:<22} {}\n\n", "States", static_cast<unsigned long long>(a.States));
    text += Format("Elapsed: {:.3f} s\n", seconds);
    text += "Percentiles by nearest rank over the exact distribution.\n";
    return text;
}

nlohmann::ordered_json ExactJsonObject(const TExactQuestion& q, const TExactAnswer& a) {
    nlohmann::ordered_json j;
    j["method"] = MethodName(TMethod::Auto);
    j["max_spins"] = q.MaxSpins;
    j["settings"] = SettingsJson(q.Settings);
    for (int end = 0; end < kGameEnds; ++end)
        j["ends"][GameEndKey(static_cast<TGameEnd>(end))] = {
            {"probability", a.EndProbability[end]}};
    j["spins_to_end"] = {{"won", {{"mean", OrNull(a.WonMeanSpins)}}},
                         {"lost", {{"mean", OrNull(a.LostMeanSpins)}}}};
    j["final_balance"] = {{"mean", a.MeanBalance},
                          {"p5", a.BalanceP5},
                          {"median", a.BalanceMedian},
                          {"p95", a.BalanceP95}};
    j["staked_per_game"] = a.MeanStaked;
    j["attacked_spins"] = {{"mean", a.MeanAttacks}};
    j["cost"] = {{"percent", OrNull(a.CostPercent)}, {"wald_residual", a.WaldResidual}};
    j["states"] = a.States;
    return j;
}

nlohmann::ordered_json ExactBesideJson(const TStudyConfig& config, const TExactBeside& beside) {
    if (!beside.Answer) return {{"none", beside.WhyNone}};
    return ExactJsonObject({config.Settings, config.MaxSpins}, *beside.Answer);
}

namespace {

struct TBeside {
    const char* Caption;
    std::optional<double> Estimate;
    std::optional<TInterval> Interval;
    std::optional<double> Exact;
    int Decimals;
};

std::string BesideRow(const TBeside& row) {
    const auto number = [&row](const std::optional<double>& value) {
        return value ? Format("{:.{}f}", *value, row.Decimals) : std::string("-");
    };
    const std::string interval =
        row.Interval ? number(row.Interval->Low) + " - " + number(row.Interval->High) : "-";
    const char* inside = !row.Interval || !row.Exact          ? "-"
                         : row.Interval->Contains(*row.Exact) ? "yes"
                                                              : "NO";
    return Format("{:<24} {:>12} {:>25} {:>12}   {}\n", row.Caption, number(row.Estimate).c_str(),
                  interval.c_str(), number(row.Exact).c_str(), inside);
}

const char* BesideCaption(TFigure figure) {
    switch (figure) {
    case TFigure::Won:
        return "Won (%)";
    case TFigure::Lost:
        return "Lost (%)";
    case TFigure::WonAndLost:
        return "Won and lost (%)";
    case TFigure::Unfinished:
        return "Unfinished (%)";
    case TFigure::WonSpinsMean:
        return "Spins to the end, won";
    case TFigure::LostSpinsMean:
        return "Spins to the end, lost";
    case TFigure::MeanBalance:
        return "Final balance, mean";
    case TFigure::MeanAttacks:
        return "Attacked spins/game";
    case TFigure::Cost:
        return "Cost (%)";
    default:
        return "";
    }
}

int BesideDecimals(TFigureUnit unit) {
    switch (unit) {
    case TFigureUnit::Spins:
        return 1;
    case TFigureUnit::Amount:
        return 3;
    default:
        return 4;
    }
}

// Shares in percent, as the rest of the table.
std::optional<double> Scaled(const std::optional<double>& value, double scale) {
    return value ? std::optional<double>(scale * *value) : std::nullopt;
}

std::optional<TInterval> Scaled(const std::optional<TInterval>& interval, double scale) {
    if (!interval) return std::nullopt;
    return TInterval{scale * interval->Low, scale * interval->High};
}

} // namespace

std::string ExactBesideEstimatesText(const TStudySummary& s,
                                     const std::optional<TInterval>& meanNet,
                                     const TExactAnswer& a) {
    std::string text = Format("{:<24} {:>12} {:>25} {:>12}   {}\n", "Beside the exact answer",
                              "Estimate", "95% interval", "Exact", "Inside");
    for (const TStudyFigure& figure : StudyFigures(s, meanNet, &a)) {
        if (!figure.HasExact) continue;
        const double scale = figure.Unit == TFigureUnit::Share ? 100 : 1;
        text += BesideRow({BesideCaption(figure.Figure), Scaled(figure.Value, scale),
                           Scaled(figure.Interval, scale), Scaled(figure.Exact, scale),
                           BesideDecimals(figure.Unit)});
    }
    return text;
}

std::string ExactBesideText(const TStudySummary& summary, const std::optional<TInterval>& meanNet,
                            const TExactBeside& exact) {
    // Appended piece by piece: GCC 12 at -O3 takes a literal + temporary
    // string for an overlapping copy (-Werror=restrict).
    std::string text = "\n";
    if (!exact.Answer) {
        text += "Exact: none, ";
        text += exact.WhyNone;
        text += '\n';
    } else {
        text += ExactBesideEstimatesText(summary, meanNet, *exact.Answer);
    }
    return text;
}

} // namespace terzine
