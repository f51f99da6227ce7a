/*
 * Writes the HTML pages of a study, an exact answer and a single run, each as one string that
 * grows from the page's opening through its sections to the timing and the close. The order of the
 * appends is the order on the page, and the functions share no state: words come from the captions
 * passed in and figures from the cell, answer or run. Most figures go into a table cell as rounded
 * text together with a pointer and the unrounded value. For a study, the exact figures stand
 * beside the estimates and are marked where they fall outside the interval. A sweep of several
 * cells is passed on to its own page function.
 */
#include "report/html/HtmlPage.h"

#include "core/Wheel.h"
#include "report/NumberText.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "report/html/HtmlParts.h"
#include "report/html/SvgChart.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <algorithm>

namespace terzine {

namespace {

using C = THtmlCaption;

// Estimates use the default, the decimals of the report. Callers with exact figures name another
// output, so the two can be shown with different precision.
int Digits(TFigure figure, TFigureOutput output = TFigureOutput::Report) {
    return FigureDecimals(figure, output);
}

std::string Unsigned(uint64_t value) {
    return std::to_string(value);
}

// A study cut short shows both counts in its games row: 400 played of 1000 requested reads "400 /
// 1000", while a complete one reads "1000".
TManifestRows StudyManifest(const TStudyConfig& config, const TStudySummary& s,
                            const THtmlCaptions& c) {
    TManifestRows rows = {
        {c[C::Seed], Unsigned(config.Seed)},
        {c[C::Generator], std::string(kStreamGenerator) + " (" + StreamsText(config) + ")"},
        {c[C::Settings], SettingsText(config.Settings)},
        {c[C::Method], MethodName(config.Method)},
        {c[C::MaxSpins], Unsigned(config.MaxSpins)},
        {c[C::Games], Unsigned(s.Games) +
                          (s.Games == s.GamesRequested ? "" : " / " + Unsigned(s.GamesRequested))},
    };
    if (s.Shard) rows.push_back({c[C::Shard], ShardLine(*s.Shard, "")});
    return rows;
}

// The exact value of the figure at `pointer` (under /exact), marked where it
// lies outside the estimate's interval.
std::string ExactCell(const std::string& text, const std::string& pointer, double exact,
                      const std::optional<TInterval>& interval, const THtmlCaptions& c) {
    // Without an interval there is nothing to lie outside of, so the value stays unmarked. The
    // test takes the unrounded value, so a mark can appear even where the printed figure equals a
    // printed bound.
    const bool outside = interval && !interval->Contains(exact);
    return ExactBesideCell(text, FigureTie("/exact" + pointer, exact), outside, c);
}

// Null covers two cases: no exact answer was asked for, or one was and only the reason for its
// absence is there. The pointer leads into the cell and must not outlive it.
const TExactAnswer* AnswerOf(const TSweepCell& cell) {
    return cell.Exact && cell.Exact->Answer ? &*cell.Exact->Answer : nullptr;
}

// `end` indexes both the exact probabilities and the estimated shares, so it must lie from 0 to
// kGameEnds - 1.
std::string ExactShareCell(const TSweepCell& cell, int end, const THtmlCaptions& c) {
    const TExactAnswer* answer = AnswerOf(cell);
    if (!answer) return Element("td", kNoValue);
    const double exact = answer->EndProbability[end];
    const std::string pointer =
        std::string("/ends/") + GameEndKey(static_cast<TGameEnd>(end)) + "/probability";
    const int decimals = Digits(EndFigure(static_cast<TGameEnd>(end)), TFigureOutput::PageExact);
    // The probability and the interval are both fractions here, so they compare directly; only the
    // text is in percent.
    return ExactCell(PercentText(exact, decimals), pointer, exact, cell.Summary.Ends[end].Interval,
                     c);
}

// The loop casts its index to TGameEnd, which needs the ends to be numbered from 0 without gaps.
std::string EndsTable(const TSweepCell& cell, const THtmlCaptions& c) {
    const TStudySummary& s = cell.Summary;
    std::string table = "<table><tr>" + Element("th", c[C::End]) + Element("th", c[C::Games]) +
                        Element("th", c[C::Share]) + Element("th", c[C::Interval]) +
                        Element("th", c[C::Exact]) + "</tr>";
    for (int end = 0; end < kGameEnds; ++end) {
        const TEndShare& share = s.Ends[end];
        const std::string key = std::string("/ends/") + GameEndKey(static_cast<TGameEnd>(end));
        const int decimals = Digits(EndFigure(static_cast<TGameEnd>(end)));
        table +=
            "<tr>" + Element("th", EndCaption(static_cast<TGameEnd>(end), c)) +
            FigureCell(Unsigned(share.Games), key + "/games", static_cast<double>(share.Games)) +
            FigureCell(PercentText(share.Share, decimals), key + "/share", share.Share);
        // The text gives both bounds in percent, but the cell is tied to the low bound alone, as a
        // fraction: an interval from 0.25 to 0.5 is printed as 25 to 50 and tied to 0.25.
        table += share.Interval
                     ? FigureCell(BracketIntervalText(*InPercent(share.Interval), decimals),
                                  key + "/ci95/0", share.Interval->Low)
                     : Element("td", kNoValue);
        table += ExactShareCell(cell, end, c) + "</tr>";
    }
    return table + "</table>";
}

// The interval comes from the cell, not from its summary, and also decides whether the exact mean
// is marked. Estimate and exact value are given the same pointer, since ExactCell puts /exact
// before its own.
std::string MeanNetRow(const TSweepCell& cell, const THtmlCaptions& c) {
    const TStudySummary& s = cell.Summary;
    const int decimals = Digits(TFigure::MeanBalance);
    const std::string interval =
        cell.MeanNet ? BracketIntervalText(*cell.MeanNet, decimals) : kNoValue;
    const TExactAnswer* answer = AnswerOf(cell);
    return "<tr>" + Element("th", c[C::MeanNet]) +
           FigureCell(FixedText(s.MeanBalance, decimals), "/final_balance/mean", s.MeanBalance) +
           Element("td", interval) +
           (answer ? ExactCell(FixedText(answer->MeanBalance,
                                         Digits(TFigure::MeanBalance, TFigureOutput::PageExact)),
                               "/final_balance/mean", answer->MeanBalance, cell.MeanNet, c)
                   : Element("td", kNoValue)) +
           "</tr>";
}

// An answer can exist and still have no cost, so both are tested before the value is read. Unlike
// the shares of the ends, the value and the interval are already in percent.
std::string ExactCostCell(const TSweepCell& cell, const std::optional<TInterval>& interval,
                          const THtmlCaptions& c) {
    const TExactAnswer* answer = AnswerOf(cell);
    if (!answer || !answer->CostPercent) return Element("td", kNoValue);
    const double exact = *answer->CostPercent;
    return ExactCell(FixedText(exact, Digits(TFigure::Cost, TFigureOutput::PageExact)) + "%",
                     "/cost/percent", exact, interval, c);
}

// Returns two whole table rows, the cost and the wheel's edge below it, so the caller must not
// wrap the result in a row. The interval is worked out once and serves both its own cell and the
// check of the exact cost.
std::string CostRow(const TSweepCell& cell, const THtmlCaptions& c) {
    const TStudySummary& s = cell.Summary;
    const std::optional<TInterval> interval = CostIntervalPercent(s);
    const int decimals = Digits(TFigure::Cost);
    return "<tr>" + Element("th", c[C::Cost]) +
           FigureCell(s.CostPercent ? FixedText(*s.CostPercent, decimals) + "%" : kNoValue,
                      "/cost/percent", s.CostPercent) +
           (interval ? FigureCell(BracketIntervalText(*interval, decimals), "/cost/ci95_percent/0",
                                  interval->Low)
                     : Element("td", kNoValue)) +
           ExactCostCell(cell, interval, c) + "</tr>" + WheelCostRow("/cost/wheel_percent", c);
}

std::string HeadlineSection(const TSweepCell& cell, const THtmlCaptions& c) {
    std::string body = EndsTable(cell, c);
    body += "<table><tr><th></th>" + Element("th", c[C::Estimate]) + Element("th", c[C::Interval]) +
            Element("th", c[C::Exact]) + "</tr>" + MeanNetRow(cell, c) + CostRow(cell, c) +
            "</table>";
    // The reason is written only where an exact answer was sought and not found. A cell without
    // any exact part just keeps its empty column.
    if (cell.Exact && !cell.Exact->Answer)
        body +=
            Element("p", c[C::ExactNone] + ": " + cell.Exact->WhyNone, Attribute("class", "note"));
    return Section("headline", c[C::Headline], body);
}

// The histogram's bins that hold values, as bars.
std::vector<TSvgBar> BarsOf(const TGrowingHistogram& h, const THtmlCaptions& c) {
    std::vector<TSvgBar> bars;
    // An empty histogram has no first or last used bin to loop between, and its count of 0 would
    // be the divisor of the shares below.
    if (h.Count() == 0) return bars;
    // A bin without values that lies between the first and the last used one still gets a bar, of
    // height 0.
    for (int bin = h.FirstUsedBin(); bin <= h.LastUsedBin(); ++bin) {
        const auto low = static_cast<double>(h.BinLow(bin));
        const auto high = static_cast<double>(h.BinLow(bin + 1));
        const uint64_t count = h.BinCount(bin);
        // A bin ends just before the next one starts, so a bin of width 5 from 10 reads "10..14",
        // and one of width 1 reads "10".
        const std::string values =
            h.BinWidth() == 1 ? Fixed(low, 0) : Fixed(low, 0) + ".." + Fixed(high - 1, 0);
        const std::string share =
            Format("{:.2f}%", 100.0 * static_cast<double>(count) / static_cast<double>(h.Count()));
        bars.push_back(
            {low, high, static_cast<double>(count),
             values + ": " + Unsigned(count) + " " + c[C::GameCount] + " (" + share + ")"});
    }
    return bars;
}

std::string HistogramsSection(const TGameHistograms& h, const THtmlCaptions& c) {
    // The title is also the label of the value axis. `signs` is true for the two balances and
    // false for the spins and stakes, which are not negative.
    const auto chart = [&c](const TGrowingHistogram& histogram, C title, bool signs) {
        return BarChartSvg(BarsOf(histogram, c), {c[title], c[title], c[C::GameCount]}, signs);
    };
    const std::string charts =
        chart(h.FinalBalance, C::FinalBalance, true) +
        chart(h.LowestBalance, C::LowestBalance, true) + chart(h.WonSpins, C::WonSpins, false) +
        chart(h.LostSpins, C::LostSpins, false) + chart(h.HighestStake, C::HighestStake, false);
    return Section("histograms", c[C::Histograms], "<div class=\"charts\">" + charts + "</div>");
}

TStopLines StopsOf(const TRunSettings& settings, const THtmlCaptions& c) {
    return {settings.StopWin, settings.StopLoss, c[C::StopWin], c[C::StopLoss]};
}

std::string PathTip(const TGameResult& game, const THtmlCaptions& c) {
    return c[C::Game] + " " + Unsigned(game.Index) + ": " + EndCaption(game.End, c) + ", " +
           c[C::Spins] + " " + std::to_string(game.Spins) + ", " + c[C::FinalBalance] + " " +
           std::to_string(game.Balance);
}

std::string PathsSection(const TStudyConfig& config, const std::vector<TGamePath>& games,
                         const THtmlCaptions& c) {
    // Without replayed games the whole section is left out, heading included.
    if (games.empty()) return "";
    std::vector<TSvgPath> paths;
    // Each entry points at the game's own balance columns instead of copying them. The loop must
    // therefore bind by reference, as a copy of the game would be gone before the chart is drawn.
    for (const TGamePath& game : games)
        paths.push_back({&game.Balance.Columns(), game.Balance.Spins(), game.Result.End,
                         PathTip(game.Result, c)});
    const std::string title = c[C::Paths] + " (" + Unsigned(games.size()) + ")";
    return Section(
        "paths", title,
        Element("p", c[C::PathsNote], Attribute("class", "note")) +
            PathsChartSvg(paths, StopsOf(config.Settings, c), {title, c[C::Spin], c[C::Balance]}));
}

// What depends on the machine belongs here, as the page's own timing note promises; such a value
// in another section would break that promise.
std::string StudyTiming(const TStudySummary& s, const THtmlCaptions& c) {
    return TimingSection({{c[C::Elapsed], Format("{:.3f}", s.Seconds)},
                          {c[C::Threads], std::to_string(s.Threads)},
                          {c[C::SpinsPerSecond], Format("{:.0f}", SpinsPerSecond(s))}},
                         c);
}

// A complete study gives an empty string, so the caller can append the result without a test.
std::string PartialNote(bool partial, const THtmlCaptions& c) {
    return partial ? Element("p", c[C::Partial], Attribute("class", "partial")) : "";
}

} // namespace

// The note on an interrupted study follows the opening directly, so a reader meets it before the
// figures it qualifies.
std::string StudyHtmlPage(const TSweepCell& cell, const TStudyCharts& charts,
                          const THtmlSource& source, const THtmlCaptions& c) {
    std::string page = PageOpen(c[C::StudyTitle], c) + PartialNote(cell.Summary.Partial, c);
    page += ManifestSection(StudyManifest(cell.Config, cell.Summary, c), source, c);
    page += HeadlineSection(cell, c);
    page += HistogramsSection(charts.Histograms, c);
    page += PathsSection(cell.Config, charts.Paths, c);
    page += StudyTiming(cell.Summary, c);
    return page + PageClose();
}

std::string RunHtmlReport(const TSweepConfig& config, const TSweepOutcome& outcome,
                          const TStudyCharts& charts, const THtmlSource& source) {
    // A study is a sweep of one cell, so its outcome must hold that cell: front() on an empty list
    // is undefined. The charts go into a study's page only; the sweep's page is not given them.
    if (IsStudy(config)) return StudyHtmlPage(outcome.Cells.front(), charts, source);
    return SweepHtmlPage(config, outcome, source);
}

namespace {

// Every balance the law gives, or equal bins of them when there are many.
std::vector<TSvgBar> LawBars(const std::vector<std::pair<int64_t, double>>& law,
                             const THtmlCaptions& c) {
    constexpr size_t kMostBars = 160;
    std::vector<TSvgBar> bars;
    // The range below is read from the first and last entries, which an empty law does not have.
    if (law.empty()) return bars;
    const int64_t low = law.front().first, high = law.back().first;
    // Dividing by 160 and adding 1 keeps the bars to at most 160. Balances from -100 to 300 span
    // 400, which gives a width of 3 and at most 134 bars; a span below 160 gives a width of 1, one
    // bar per balance.
    const int64_t width = std::max<int64_t>(1, (high - low) / static_cast<int64_t>(kMostBars) + 1);
    for (const auto& [balance, probability] : law) {
        // Rounds the balance down to the start of its bin, counted from the lowest balance. With
        // low -100 and width 3, balance 205 is 305 above low, and 305 / 3 * 3 is 303, so its bin
        // starts at 203.
        const auto binLow = static_cast<double>(low + (balance - low) / width * width);
        // Only the last bar is compared, so the law must be sorted by balance; otherwise one bin
        // could get several bars. Equal starts come from equal whole numbers, so comparing them as
        // doubles is exact. A bin that no balance falls into gets no bar.
        if (bars.empty() || bars.back().Low != binLow)
            bars.push_back({binLow, binLow + static_cast<double>(width), 0, ""});
        bars.back().Height += 100 * probability;
    }
    // The tips need a second pass, because a bar's height is complete only after the last balance
    // of its bin has been added. High is exclusive: the bin from 203 with width 3 reads
    // "203..205".
    for (TSvgBar& bar : bars) {
        const std::string values =
            width == 1 ? Fixed(bar.Low, 0) : Fixed(bar.Low, 0) + ".." + Fixed(bar.High - 1, 0);
        bar.Tip = c[C::Balance] + " " + values + ": " + Format("{:.6f}%", bar.Height);
    }
    return bars;
}

constexpr TFigureOutput kExact = TFigureOutput::Exact;

// The pointers lack the /exact prefix used on a study's page, because here the exact figures are
// the main ones and have no estimates beside them.
std::string ExactFiguresTable(const TExactAnswer& a, const THtmlCaptions& c) {
    std::string table =
        "<table><tr>" + Element("th", c[C::End]) + Element("th", c[C::Probability]) + "</tr>";
    for (int end = 0; end < kGameEnds; ++end)
        table += "<tr>" + Element("th", EndCaption(static_cast<TGameEnd>(end), c)) +
                 FigureCell(PercentText(a.EndProbability[end],
                                        Digits(EndFigure(static_cast<TGameEnd>(end)), kExact)),
                            std::string("/ends/") + GameEndKey(static_cast<TGameEnd>(end)) +
                                "/probability",
                            a.EndProbability[end]) +
                 "</tr>";
    // Appends straight to the table, so the order of the calls below is the order of the rows.
    const auto row = [&table](const std::string& caption, const std::string& text,
                              const std::string& pointer, std::optional<double> value) {
        table += "<tr>" + Element("th", caption) + FigureCell(text, pointer, value) + "</tr>";
    };
    const auto number = [](std::optional<double> value, TFigure figure) {
        return FixedText(value, Digits(figure, kExact));
    };
    row(c[C::WonSpins], number(a.WonMeanSpins, TFigure::WonSpinsMean), "/spins_to_end/won/mean",
        a.WonMeanSpins);
    row(c[C::LostSpins], number(a.LostMeanSpins, TFigure::LostSpinsMean), "/spins_to_end/lost/mean",
        a.LostMeanSpins);
    row(c[C::MeanNet], number(a.MeanBalance, TFigure::MeanBalance), "/final_balance/mean",
        a.MeanBalance);
    // The cost is tested first so that the percent sign is added only to a real figure, not to the
    // text for no value.
    row(c[C::Cost], a.CostPercent ? number(a.CostPercent, TFigure::Cost) + "%" : kNoValue,
        "/cost/percent", a.CostPercent);
    // The wheel's edge is a constant and not part of the answer, so the cell gets neither a
    // pointer nor a value.
    row(c[C::WheelEdge], WheelCostText(Digits(TFigure::WheelEdge, kExact)), "", std::nullopt);
    return table + "</table>";
}

} // namespace

std::string ExactHtmlPage(const TExactQuestion& q, const TExactAnswer& a, double seconds,
                          const THtmlSource& source, const THtmlCaptions& c) {
    std::string page = PageOpen(c[C::ExactTitle], c);
    // No games are drawn for this page, so its manifest has no seed, generator or number of games,
    // and it names the automatic method outright.
    page += ManifestSection({{c[C::Settings], SettingsText(q.Settings)},
                             {c[C::Method], MethodName(TMethod::Auto)},
                             {c[C::MaxSpins], Unsigned(q.MaxSpins)}},
                            source, c);
    page += Section("figures", c[C::Figures], ExactFiguresTable(a, c));
    // LawBars already gives its heights in percent, which is why the axis is labelled "%".
    page += Section(
        "distribution", c[C::Distribution],
        BarChartSvg(LawBars(a.BalanceLaw, c), {c[C::Distribution], c[C::FinalBalance], "%"}, true));
    page += TimingSection({{c[C::Elapsed], Format("{:.3f}", seconds)}}, c);
    return page + PageClose();
}

namespace {

TManifestRows SingleRunManifest(const TSingleRun& run, const THtmlCaptions& c) {
    TManifestRows rows = {{c[C::Seed], run.Seed}, {c[C::Generator], run.Generator}};
    if (run.Game) rows.push_back({c[C::Game], Unsigned(*run.Game)});
    rows.push_back({c[C::Settings], SettingsText(run.Settings)});
    rows.push_back({c[C::Method], MethodName(run.Method)});
    // A run has either a number of random spins or a file they were read from, and the optional
    // decides which one row is written.
    if (run.RandomSpins)
        rows.push_back({c[C::Spins], Unsigned(*run.RandomSpins)});
    else
        rows.push_back({c[C::SpinFile], run.SpinFile});
    rows.push_back({c[C::IgnoreStops], run.IgnoreStops ? c[C::Yes] : c[C::No]});
    return rows;
}

// A figure's key becomes a top-level pointer, so the key "spins" gives "/spins". The conversion to
// double is exact for whole numbers up to 2^53.
std::string RunFiguresTable(const TSingleRun& run, const THtmlCaptions& c) {
    std::string table = "<table>";
    for (const TSingleRun::TFigure& figure : run.Figures)
        table += "<tr>" + Element("th", figure.Caption) +
                 FigureCell(std::to_string(figure.Value), "/" + figure.Key,
                            static_cast<double>(figure.Value)) +
                 "</tr>";
    // The end is a word, not a number, so it has no figure cell. Its key goes into an attribute
    // beside the caption, where it can be read whatever the language of the page.
    table += "<tr>" + Element("th", c[C::End]) +
             Element("td", run.EndCaption, Attribute("data-end", RunEndKey(run.End))) + "</tr>";
    return table + "</table>";
}

} // namespace

std::string SingleRunHtmlPage(const TSingleRun& run, const THtmlSource& source,
                              const THtmlCaptions& c) {
    std::string page = PageOpen(c[C::RunTitle], c);
    page += ManifestSection(SingleRunManifest(run, c), source, c);
    page += Section("figures", c[C::Figures], RunFiguresTable(run, c));
    // The path borrows the columns from `run` without copying them, so it is valid only while
    // `run` is; it is used up within this function.
    const TSvgPath path{&run.Balance.Columns(), run.Balance.Spins(), run.End, c[C::Balance]};
    page += Section("chart", c[C::Balance],
                    BalanceChartSvg(path, StopsOf(run.Settings, c),
                                    {c[C::Balance], c[C::Spin], c[C::Balance]}, c[C::Stake]));
    page += TimingSection({{c[C::Elapsed], Format("{:.3f}", run.Seconds)}}, c);
    return page + PageClose();
}

} // namespace terzine
