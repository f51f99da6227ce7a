/*
 * Writes a solved exact answer as a text report, as a JSON object, and as a table that sets a
 * study's estimates against it. Text takes its decimals from FigureDecimals, with one set for the
 * answer's own report and another for the table, while JSON keeps the unrounded values.
 * ExactBesideJson and ExactBesideText take an answer that may be absent and give the reason
 * instead. The table's rows come from StudyFigures, so their order and the choice of figures are
 * settled there and not here.
 */
#include "report/ExactReport.h"

#include "core/RunFigures.h"
#include "report/NumberText.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "report/StudyReport.h"
#include "settings/SettingsOutput.h"

#include <nlohmann/json.hpp>

namespace terzine {

namespace {

// The digits the exact answer's own report gives a figure.
int Digits(TFigure figure) {
    return FigureDecimals(figure, TFigureOutput::Exact);
}

// The loop index serves both as a TGameEnd and as the position in EndProbability, so the two must
// keep the same order. Probabilities are shares: 0.8895 comes out as "88.950000%" with the six
// decimals of the Exact column.
std::string EndsText(const TExactAnswer& a) {
    std::string text = Format("{:<16} {:>14}\n", "End", "Probability");
    for (int end = 0; end < kGameEnds; ++end)
        text += Format(
            "{:<16} {:>14}\n", kEnglishEndCaptions[static_cast<TGameEnd>(end)],
            PercentText(a.EndProbability[end], Digits(EndFigure(static_cast<TGameEnd>(end)))));
    return text;
}

// Either mean can be absent, for instance when no game can end that way. The optional overload of
// FixedText then writes "-" in the column.
std::string SpinsText(const TExactAnswer& a) {
    std::string text = Format("{:<16} {:>12}\n", "Spins to the end", "Mean");
    text += Format("{:<16} {:>12}\n", "  won games",
                   FixedText(a.WonMeanSpins, Digits(TFigure::WonSpinsMean)));
    return text + Format("{:<16} {:>12}\n", "  lost games",
                         FixedText(a.LostMeanSpins, Digits(TFigure::LostSpinsMean)));
}

} // namespace

std::string ExactText(const TExactQuestion& q, const TExactAnswer& a, double seconds) {
    std::string text =
        Format("Exact: one game of at most {} spins, method auto, every state's probability\n",
               static_cast<unsigned long long>(q.MaxSpins));
    text += "Settings: " + SettingsText(q.Settings) + "\n\n";
    text += EndsText(a) + "\n" + SpinsText(a) + "\n";
    text += Format("{:<22} mean {}, 5th pct {}, median {}, 95th pct {}\n", "Final balance",
                   FixedText(a.MeanBalance, Digits(TFigure::MeanBalance)),
                   static_cast<long long>(a.BalanceP5), static_cast<long long>(a.BalanceMedian),
                   static_cast<long long>(a.BalanceP95));
    // No TFigure stands for the mean stake of a game, so its four decimals are written here
    // instead of coming from the table of decimals.
    text += Format("{:<22} {:.4f}\n", "Staked per game", a.MeanStaked);
    text += Format("{:<22} {}\n", PerGameWords(TRunFigure::Attacks),
                   FixedText(a.MeanAttacks, Digits(TFigure::MeanAttacks)));
    // CostPercent is already a percent, so it goes through FixedText; PercentText would multiply
    // it by 100 again. The "%" is added only to a real value, which leaves a bare "-" when there
    // is none.
    const std::string cost =
        a.CostPercent ? FixedText(*a.CostPercent, Digits(TFigure::Cost)) + "%" : kNoValue;
    text += Format("{:<22} {} of the amount staked (Wald residual {:.3g})\n", "Cost", cost,
                   a.WaldResidual);
    text += Format("{:<22} 1/37 = {}\n", "Wheel's edge", WheelCostText(Digits(TFigure::WheelEdge)));
    text += Format("{:<22} {}\n\n", "States", static_cast<unsigned long long>(a.States));
    text += Format("Elapsed: {:.3f} s\n", seconds);
    text += "Percentiles by nearest rank over the exact distribution.\n";
    return text;
}

// An ordered_json keeps its keys in the order they are first set, so moving a statement here
// changes the order in the output. Values go in unrounded, and absent ones become null, so the
// keys are the same for every answer.
nlohmann::ordered_json ExactJsonObject(const TExactQuestion& q, const TExactAnswer& a) {
    nlohmann::ordered_json j;
    j["method"] = MethodName(TMethod::Auto);
    j["max_spins"] = q.MaxSpins;
    j["settings"] = SettingsJson(q.Settings);
    // The first j["ends"] turns a null value into an object. The braces around a single key and
    // value make an object too, because the library reads a list of pairs that start with a string
    // that way.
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

// The question is rebuilt from the study's configuration by position: settings first, then the
// limit of spins, as TExactQuestion declares them. WhyNone is read only when there is no answer.
nlohmann::ordered_json ExactBesideJson(const TStudyConfig& config, const TExactBeside& beside) {
    if (!beside.Answer) return {{"none", beside.WhyNone}};
    return ExactJsonObject({config.Settings, config.MaxSpins}, *beside.Answer);
}

namespace {

// One line of the table, with its values already scaled to the unit its caption names.
struct TBeside {
    std::string Caption;
    std::optional<double> Estimate;
    std::optional<TInterval> Interval;
    std::optional<double> Exact;
    int Decimals;
};

// The verdict needs both an interval and an exact value, and is "-" without either. It compares
// unrounded values, so an exact value just outside a bound can print the same digits as that bound
// and still say "NO".
std::string BesideRow(const TBeside& row) {
    const char* inside = !row.Interval || !row.Exact          ? "-"
                         : row.Interval->Contains(*row.Exact) ? "yes"
                                                              : "NO";
    return Format(
        "{:<24} {:>12} {:>25} {:>12}   {}\n", row.Caption, FixedText(row.Estimate, row.Decimals),
        DashIntervalText(row.Interval, row.Decimals), FixedText(row.Exact, row.Decimals), inside);
}

// Covers the figures that StudyFigures adds through AddBeside. A new one needs a case here, or its
// row appears with an empty caption, and it needs decimals in the Beside column too.
std::string BesideCaption(TFigure figure) {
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
        return PerGameWords(TRunFigure::Attacks);
    case TFigure::Cost:
        return "Cost (%)";
    default:
        return "";
    }
}

} // namespace

std::string ExactBesideEstimatesText(const TStudySummary& s,
                                     const std::optional<TInterval>& meanNet,
                                     const TExactAnswer& a) {
    std::string text = Format("{:<24} {:>12} {:>25} {:>12}   {}\n", "Beside the exact answer",
                              "Estimate", "95% interval", "Exact", "Inside");
    for (const TStudyFigure& figure : StudyFigures(s, meanNet, &a)) {
        // HasExact says that the exact answer covers this figure, not that it has a value. A row
        // whose exact value is absent is therefore still printed, with "-".
        if (!figure.HasExact) continue;
        // Shares in percent, as the rest of the table.
        const double scale = figure.Unit == TFigureUnit::Share ? 100 : 1;
        // Estimate, interval and exact value share one scale, so the inside check gives the same
        // verdict as on the raw shares. A share of 0.8895 becomes 88.95 and prints as "88.9500";
        // the cost is in percent already and keeps a scale of 1.
        text += BesideRow({BesideCaption(figure.Figure), Scaled(figure.Value, scale),
                           Scaled(figure.Interval, scale), Scaled(figure.Exact, scale),
                           FigureDecimals(figure.Figure, TFigureOutput::Beside)});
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
