/*
 * Writes a sweep's outcome as a text table, a JSON object or CSV rows, and picks the report for a
 * run in RunReport. SweepText puts together a header, one table row per cell and closing notes; a
 * sweep of exact figures alone takes a shorter path through the same table helpers. SweepJson
 * nests each cell's study object, and SweepCsv writes one row per cell under a header that must
 * list the same fields in the same order. A run that is a single study gets the study's report,
 * with the exact answer added where the cell has one.
 */
#include "report/SweepReport.h"

#include "commands/CommandWords.h"
#include "core/Wheel.h"
#include "report/ExactReport.h"
#include "report/NumberText.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace terzine {

namespace {

std::string Unsigned(uint64_t value) {
    return std::to_string(value);
}

double TotalSpins(const TSweepOutcome& outcome) {
    // A double is enough, as the sum only feeds the speed; past 2^53 it rounds instead of
    // overflowing.
    double spins = 0;
    for (const TSweepCell& cell : outcome.Cells)
        spins += static_cast<double>(cell.Summary.TotalSpins);
    return spins;
}

// Long lists show their ends only: a range of thousands would fill the screen.
std::string ValuesText(const std::vector<int32_t>& values) {
    constexpr size_t kShown = 12;
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        // Thirteen values show the first ten, then the dots, then the last: at i = 10 the index
        // jumps to 12, and the loop ends after that value. Twelve values or fewer are all shown.
        if (values.size() > kShown && i == kShown - 2) {
            text += ", ...";
            i = values.size() - 1;
        }
        text += (text.empty() ? "" : ", ") + std::to_string(values[i]);
    }
    if (values.size() > kShown) {
        text += " (";
        text += Unsigned(values.size());
        text += " values)";
    }
    return text;
}

// Lists the settings no axis covers, with the value each has in the grid's base settings. A grid
// that sweeps every setting reads "none".
std::string UnsweptSettingsText(const TSweepConfig& config) {
    std::string text;
    for (const TSettingInfo& info : kSettings) {
        bool swept = false;
        for (const TSweepAxis& axis : config.Grid.Axes())
            swept = swept || axis.Setting == info.Setting;
        if (!swept)
            text += (text.empty() ? "" : ", ") + std::string(info.Key) + " " +
                    std::to_string(config.Grid.Base().*info.Member);
    }
    return text.empty() ? "none" : text;
}

// "--stop-win N ... --risk N": a cell's replay takes the cell's own values.
std::string SettingOptionsOfEveryCell() {
    std::string text;
    for (const TSettingInfo& info : kSettings) {
        if (!text.empty()) text += ' ';
        text += info.Option;
        text += " N";
    }
    return text;
}

std::string AxesText(const TSweepConfig& config) {
    std::string text;
    for (size_t i = 0; i < config.Grid.Axes().size(); ++i) {
        const TSweepAxis& axis = config.Grid.Axes()[i];
        text +=
            Format("{:<12} {}{}\n", InfoOf(axis.Setting).Option, ValuesText(axis.Values).c_str(),
                   i == 0 && config.Grid.Axes().size() > 1 ? "  (varies slowest)" : "");
    }
    text += "Fixed settings: ";
    text += UnsweptSettingsText(config);
    text += "\n\n";
    return text;
}

// Counts answers, not attempts: a cell whose exact result holds only a reason for having none is
// not counted.
size_t CellsSolved(const TSweepOutcome& outcome) {
    return static_cast<size_t>(
        std::count_if(outcome.Cells.begin(), outcome.Cells.end(),
                      [](const TSweepCell& cell) { return cell.Exact && cell.Exact->Answer; }));
}

// The exact figures alone: no games, so no estimates, intervals or streams.
std::string ExactOnlyHeaderText(const TSweepConfig& config, const TSweepOutcome& outcome) {
    const TStudyConfig& study = config.Study;
    std::string text;
    if (outcome.Interrupted)
        text += Format("PARTIAL: interrupted; {} of {} cells solved\n",
                       static_cast<unsigned long long>(CellsSolved(outcome)),
                       static_cast<unsigned long long>(config.Grid.Cells()));
    text += Format("Sweep: {} cells, exact figures only (no games played), games of at most {} "
                   "spins, method {}\n",
                   static_cast<unsigned long long>(config.Grid.Cells()),
                   static_cast<unsigned long long>(study.MaxSpins), MethodName(study.Method));
    return text + AxesText(config);
}

std::string HeaderText(const TSweepConfig& config, const TSweepOutcome& outcome) {
    // Must come first: the rest speaks of games, streams and replays, which a sweep without games
    // does not have.
    if (IsExactOnly(config)) return ExactOnlyHeaderText(config, outcome);
    const TStudyConfig& study = config.Study;
    std::string text;
    // Reads like "PARTIAL: interrupted; 5 of 12 cells reported, the last one (*) on part of its
    // games". Only the last cell is looked at, and back() needs the test for an empty list before
    // it; the star matches the one TableRow puts after the cell's number.
    if (outcome.Interrupted)
        text += Format("PARTIAL: interrupted; {} of {} cells reported",
                       static_cast<unsigned long long>(outcome.Cells.size()),
                       static_cast<unsigned long long>(config.Grid.Cells())) +
                (!outcome.Cells.empty() && outcome.Cells.back().Summary.Partial
                     ? ", the last one (*) on part of its games"
                     : "") +
                "\n";
    text += Format("Sweep: {} cells of {} games of at most {} spins, method {}, ",
                   static_cast<unsigned long long>(config.Grid.Cells()),
                   static_cast<unsigned long long>(study.Games),
                   static_cast<unsigned long long>(study.MaxSpins), MethodName(study.Method)) +
            StreamsText(study) + "\n";
    text += "Every cell plays the same games, so the cells compare in pairs.\n";
    text += kIndependenceText;
    text += "Replay game G of a cell: " + ReplayCommand(study, "G", SettingOptionsOfEveryCell()) +
            " (N: the cell's settings)\n";
    if (config.Shard) text += ShardLine(*config.Shard, "of every cell");
    return text + AxesText(config);
}

std::string ShareText(const TStudySummary& s, TGameEnd end) {
    const TEndShare& share = s.Ends[static_cast<int>(end)];
    // The interval decides, not the share: a share without one shows as no value rather than as a
    // number that looks measured.
    if (!share.Interval) return kNoValue;
    return WithIntervalText(InPercent(share.Share), InPercent(share.Interval),
                            FigureDecimals(EndFigure(end), TFigureOutput::Report), "%");
}

std::string MeanNetText(const TSweepCell& cell) {
    return WithIntervalText(cell.Summary.MeanBalance, cell.MeanNet,
                            FigureDecimals(TFigure::MeanBalance, TFigureOutput::Report));
}

std::string CostText(const TStudySummary& s) {
    return WithIntervalText(s.CostPercent, CostIntervalPercent(s),
                            FigureDecimals(TFigure::Cost, TFigureOutput::Report), "%");
}

// Shared by the heading, the filled rows and the rows of dashes, so the three columns line up and
// a width is changed in one place.
constexpr const char* kExactColumns = " {:>15} {:>15} {:>17}";

std::string TableHeader(const TSweepConfig& config, bool exact) {
    std::string text = Format("{:>7}", "cell");
    for (const TSweepAxis& axis : config.Grid.Axes())
        text += Format(" {:>11}", InfoOf(axis.Setting).Key);
    // A sweep without games has no estimate columns, so it returns here whatever `exact` says.
    if (IsExactOnly(config))
        return text + Format(kExactColumns, "exact won %", "exact lost %", "exact mean net") + "\n";
    // The widths repeat those in TableRow and have to change together with them. The cell column
    // is 7 wide because a row uses 6 for the number and 1 for the star or a space.
    text += Format(" {:>10}  {:<24} {:<24} {:<30} {:<28} {:>11} {:>10}", "games", "won % [95%]",
                   "lost % [95%]", "mean net/game [95%]", "cost % staked [95%]", "p5 lowest",
                   "mean spins");
    if (exact) text += Format(kExactColumns, "exact won %", "exact lost %", "exact mean net");
    return text + "\n";
}

// An exact value, and whether it lies inside the estimate's 95% interval.
std::string ExactValueText(double exact, const std::optional<TInterval>& interval, TFigure figure) {
    // Without an interval the number stands alone. With an interval of 40 to 45, an exact 42 gets
    // " in" and 46 gets " OUT".
    std::string text = FixedText(exact, FigureDecimals(figure, TFigureOutput::SweepExact));
    if (interval) text += interval->Contains(exact) ? " in" : " OUT";
    return text;
}

std::string ExactColumns(const TSweepCell& cell) {
    // Dashes keep the columns in place when the cell has no answer; where there is a reason,
    // ExactNoneText gives it below the table.
    if (!cell.Exact || !cell.Exact->Answer) return Format(kExactColumns, "-", "-", "-");
    const TExactAnswer& answer = *cell.Exact->Answer;
    // The probability and the interval are both brought to percent before they are compared; a
    // fraction of 0.42 against an interval of 40 to 45 would read as outside.
    const auto percent = [&](TGameEnd end) {
        const int index = static_cast<int>(end);
        return ExactValueText(100 * answer.EndProbability[index],
                              InPercent(cell.Summary.Ends[index].Interval), EndFigure(end));
    };
    return Format(kExactColumns, percent(TGameEnd::Won), percent(TGameEnd::Lost),
                  ExactValueText(answer.MeanBalance, cell.MeanNet, TFigure::MeanBalance));
}

std::string TableRow(const TSweepConfig& config, const TSweepCell& cell, bool exact) {
    const TStudySummary& s = cell.Summary;
    std::string text =
        Format("{:>6}{}", static_cast<unsigned long long>(cell.Index), s.Partial ? "*" : " ");
    for (const TSweepAxis& axis : config.Grid.Axes())
        text += Format(" {:>11}", cell.Config.Settings[axis.Setting]);
    if (IsExactOnly(config)) return text + ExactColumns(cell) + "\n";
    text += Format(" {:>10}  {:<24} {:<24} {:<30} {:<28} {:>11} {:>10}",
                   static_cast<unsigned long long>(s.Games), ShareText(s, TGameEnd::Won),
                   ShareText(s, TGameEnd::Lost), MeanNetText(cell), CostText(s),
                   WholeText(s.LowestBalanceP5), FixedText(MeanSpins(s), kMeanSpinsDecimals));
    if (exact) text += ExactColumns(cell);
    return text + "\n";
}

// Why cells have no exact answer: one line when it is the same for every
// cell (the manual method), else one per cell.
std::string ExactNoneText(const TSweepOutcome& outcome) {
    std::vector<const TSweepCell*> none;
    // A cell with no exact result at all is passed over, since it holds no reason either; only a
    // result without an answer has one to report.
    for (const TSweepCell& cell : outcome.Cells)
        if (cell.Exact && !cell.Exact->Answer) none.push_back(&cell);
    if (none.empty()) return "";
    // One line is enough only if no cell has an answer and all reasons agree. Two cells of five
    // without an answer get a line each, even with the same reason. front() is valid because an
    // empty list has returned above.
    const bool sameForAll = none.size() == outcome.Cells.size() &&
                            std::all_of(none.begin(), none.end(), [&](const TSweepCell* cell) {
                                return cell->Exact->WhyNone == none.front()->Exact->WhyNone;
                            });
    if (sameForAll) return "Exact: none, " + none.front()->Exact->WhyNone + "\n";
    std::string text;
    for (const TSweepCell* cell : none)
        text += Format("Exact: none for cell {}, ", static_cast<unsigned long long>(cell->Index)) +
                cell->Exact->WhyNone + "\n";
    return text;
}

std::string VerdictText(const TSweepConfig& config, const TSweepOutcome& outcome) {
    std::string named;
    for (const TSweepCell& cell : outcome.Cells)
        if (CostExcludesWheel(cell))
            named += (named.empty() ? "" : "; ") +
                     Format("cell {}", static_cast<unsigned long long>(cell.Index)) + " (" +
                     SweptSettingsText(config, cell.Config.Settings) + ")";
    const std::string wheel =
        WheelCostText(FigureDecimals(TFigure::WheelEdge, TFigureOutput::Report));
    if (named.empty()) return "No cell's cost interval excludes the wheel's " + wheel + ".\n";
    return "The cost interval excludes the wheel's " + wheel + " in: " + named + ".\n";
}

} // namespace

bool AnyExact(const TSweepOutcome& outcome) {
    // True even when the results hold no answers: SweepText then still prints the exact columns,
    // filled with dashes, and the reasons.
    return std::any_of(outcome.Cells.begin(), outcome.Cells.end(),
                       [](const TSweepCell& cell) { return cell.Exact.has_value(); });
}

double ElapsedSeconds(const TSweepOutcome& outcome) {
    return std::chrono::duration<double>(outcome.Elapsed).count();
}

double SpinsPerSecond(const TSweepOutcome& outcome) {
    return SpinsPerSecond(TotalSpins(outcome), ElapsedSeconds(outcome));
}

std::string SweptSettingsText(const TSweepConfig& config, const TRunSettings& settings) {
    std::string text;
    for (const TSweepAxis& axis : config.Grid.Axes())
        text += (text.empty() ? "" : ", ") + std::string(InfoOf(axis.Setting).Key) + " " +
                std::to_string(settings[axis.Setting]);
    return text;
}

bool CostExcludesWheel(const TSweepCell& cell) {
    const auto interval = CostIntervalPercent(cell.Summary);
    // Both comparisons are strict, so an interval that only touches the wheel's cost does not
    // exclude it. With the wheel at 1/37, about 2.70 percent, 2.9 to 3.4 excludes it and 2.5 to
    // 2.9 does not. A missing interval counts as not excluding.
    return interval && (interval->Low > kWheelCostPercent || interval->High < kWheelCostPercent);
}

std::optional<double> MeanSpins(const TStudySummary& s) {
    if (s.Games == 0) return std::nullopt;
    // Dividing in long double and rounding once at the end keeps more digits of a very large total
    // where that type is wider than double.
    return static_cast<double>(static_cast<long double>(s.TotalSpins) /
                               static_cast<long double>(s.Games));
}

namespace {

// What an exact-only sweep says below its table: why cells have no answer,
// and the time the answers took.
std::string ExactOnlyFooterText(const TSweepConfig& config, const TSweepOutcome& outcome) {
    // Appended piece by piece: a literal prefixed to a temporary is an
    // overlapping copy to GCC 12 at -O3 (-Werror=restrict).
    std::string text = "\n";
    text += ExactNoneText(outcome);
    const unsigned threads = config.Study.Threads;
    text += Format("Elapsed: {:.3f} s, {} thread{}\n", ElapsedSeconds(outcome), threads,
                   threads == 1 ? "" : "s");
    return text;
}

} // namespace

std::string SweepText(const TSweepConfig& config, const TSweepOutcome& outcome) {
    // Without games there are no intervals or verdicts to explain, so this path ends early with
    // its own footer.
    if (IsExactOnly(config)) {
        std::string text = HeaderText(config, outcome) + TableHeader(config, true);
        for (const TSweepCell& cell : outcome.Cells)
            text += TableRow(config, cell, true);
        return text + ExactOnlyFooterText(config, outcome);
    }
    const bool exact = AnyExact(outcome);
    std::string text = HeaderText(config, outcome) + TableHeader(config, exact);
    for (const TSweepCell& cell : outcome.Cells)
        text += TableRow(config, cell, exact);
    text += '\n';
    text += VerdictText(config, outcome);
    // Differs from `exact`, which is also true for results without an answer: the legend for in
    // and OUT is printed only if some cell has an exact value to show.
    const bool anyAnswer =
        std::any_of(outcome.Cells.begin(), outcome.Cells.end(),
                    [](const TSweepCell& cell) { return cell.Exact && cell.Exact->Answer; });
    if (anyAnswer)
        text += "Exact: the true value of one game beside the estimate; in/OUT: inside or outside "
                "its 95% interval.\n";
    if (exact) text += ExactNoneText(outcome);
    text += ElapsedLine(ElapsedSeconds(outcome), SpinsPerSecond(outcome), config.Study.Threads);
    text += ResumedLine(outcome.ResumedFromGames);
    text += "Intervals: Wilson for shares, normal for the mean net and the cost (standard error x "
            "1.96).\n";
    return text;
}

namespace {

nlohmann::ordered_json CellJson(const TSweepCell& cell) {
    nlohmann::ordered_json j;
    j["cell"] = cell.Index;
    // update() adds the study's keys after "cell", which is set first so that it leads the object.
    // Keys of the same name would overwrite one another, so those set here must differ from the
    // study's.
    j.update(StudyJsonObject(cell.Config, cell.Summary));
    j["final_balance_ci95"] = IntervalJson(cell.MeanNet);
    j["cost_excludes_wheel"] = CostExcludesWheel(cell);
    if (cell.Exact) j["exact"] = ExactBesideJson(cell.Config, *cell.Exact);
    return j;
}

} // namespace

std::string SweepJson(const TSweepConfig& config, const TSweepOutcome& outcome) {
    nlohmann::ordered_json j;
    j["cells_total"] = config.Grid.Cells();
    j["cells_reported"] = outcome.Cells.size();
    j["partial"] = outcome.Interrupted;
    j["games_per_cell"] = config.Study.Games;
    j["seed"] = config.Study.Seed;
    j["generator"] = kStreamGenerator;
    j["method"] = MethodName(config.Study.Method);
    j["max_spins"] = config.Study.MaxSpins;
    if (config.Shard) j["shard"] = ShardJson(*config.Shard);
    j["grid"] = SweepGridJson(config.Grid);
    j["wheel_cost_percent"] = kWheelCostPercent;
    // Starting from array() makes an empty list print as []; a default value would print as null.
    nlohmann::ordered_json excluding = nlohmann::ordered_json::array();
    for (const TSweepCell& cell : outcome.Cells)
        if (CostExcludesWheel(cell)) excluding.push_back(cell.Index);
    j["cells_cost_excluding_wheel"] = excluding;
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const TSweepCell& cell : outcome.Cells)
        cells.push_back(CellJson(cell));
    j["cells"] = std::move(cells);
    j["performance"] = {{"threads", config.Study.Threads},
                        {"elapsed_seconds", ElapsedSeconds(outcome)},
                        {"spins_per_second", SpinsPerSecond(outcome)}};
    // No games, no spins: the time is that of the exact answers.
    if (IsExactOnly(config)) j["performance"]["spins_per_second"] = nullptr;
    if (outcome.ResumedFromGames)
        j["performance"]["resumed_from_games"] = *outcome.ResumedFromGames;
    return j.dump() + "\n";
}

namespace {

// Enough digits to read the same double back.
std::string Number(std::optional<double> value) {
    return value ? Format("{:.17g}", *value) : "";
}

// The lone comma stands for two empty fields, so the columns after a missing interval stay in
// place.
std::string IntervalFields(const std::optional<TInterval>& interval) {
    return interval ? Number(interval->Low) + "," + Number(interval->High) : ",";
}

std::string ShareFields(const TEndShare& share) {
    return Number(share.Share) + "," + IntervalFields(share.Interval);
}

std::string ExactFields(const TSweepCell& cell) {
    if (!cell.Exact || !cell.Exact->Answer) return ",,";
    const TExactAnswer& a = *cell.Exact->Answer;
    // The probabilities stay fractions here, like the shares in the row, while the text table
    // shows them in percent.
    return Number(a.EndProbability[static_cast<int>(TGameEnd::Won)]) + "," +
           Number(a.EndProbability[static_cast<int>(TGameEnd::Lost)]) + "," + Number(a.MeanBalance);
}

std::string CsvRow(const TSweepCell& cell) {
    const TStudySummary& s = cell.Summary;
    const TRunSettings& r = cell.Config.Settings;
    // The fields must follow the order of the names in SweepCsvHeader: nothing ties the two
    // together but the loop over kSettings that both use. After the settings come 20 fields, the
    // last three from ExactFields.
    std::string row = std::to_string(cell.Index) + ",";
    for (const TSettingInfo& info : kSettings)
        row += std::to_string(r.*info.Member) + ",";
    row += std::to_string(s.Games) + "," + (s.Partial ? "1," : "0,");
    row += ShareFields(s.Ends[static_cast<int>(TGameEnd::Won)]) + ",";
    row += ShareFields(s.Ends[static_cast<int>(TGameEnd::Lost)]) + ",";
    row += Number(s.MeanBalance) + "," + IntervalFields(cell.MeanNet) + ",";
    row += Number(s.CostPercent) + "," + IntervalFields(CostIntervalPercent(s)) + ",";
    // The explicit std::string is needed, as two plain literals cannot be joined with +.
    row += std::string(CostExcludesWheel(cell) ? "1" : "0") + ",";
    row += (s.LowestBalanceP5 ? std::to_string(*s.LowestBalanceP5) : "") + "," +
           Number(MeanSpins(s)) + ",";
    return row + ExactFields(cell) + "\n";
}

} // namespace

std::string SweepCsvHeader() {
    // These names have to be kept in step with CsvRow. The won, lost, mean net and cost names come
    // in threes: the value, then the low and high ends of its interval.
    std::string header = "cell,";
    for (const TSettingInfo& info : kSettings)
        header += std::string(info.Key) + ",";
    return header + "games,partial,won_share,won_low,won_high,lost_share,lost_low,lost_high,"
                    "mean_net,mean_net_low,mean_net_high,cost_percent,cost_low,cost_high,"
                    "cost_excludes_wheel,lowest_balance_p5,mean_spins,exact_won,exact_lost,"
                    "exact_mean_net\n";
}

std::string SweepCsv(const TSweepOutcome& outcome) {
    std::string csv = SweepCsvHeader();
    for (const TSweepCell& cell : outcome.Cells)
        csv += CsvRow(cell);
    return csv;
}

std::string StudyCellText(const TSweepCell& cell) {
    std::string text = StudyText(cell.Config, cell.Summary);
    // The interval of the mean net lives in the cell, not in the summary, so it is passed along
    // separately.
    if (cell.Exact) text += ExactBesideText(cell.Summary, cell.MeanNet, *cell.Exact);
    return text;
}

nlohmann::ordered_json StudyCellJson(const TSweepCell& cell) {
    // Uses the key "exact" as CellJson does, but leaves out the cell number, the mean's interval
    // and the wheel mark that a sweep's cells carry.
    nlohmann::ordered_json j = StudyJsonObject(cell.Config, cell.Summary);
    if (cell.Exact) j["exact"] = ExactBesideJson(cell.Config, *cell.Exact);
    return j;
}

std::string RunReport(const TSweepConfig& config, const TSweepOutcome& outcome, bool json) {
    if (!IsStudy(config)) return json ? SweepJson(config, outcome) : SweepText(config, outcome);
    // The study's result is read from the first cell, so the outcome must hold at least one.
    const TSweepCell& cell = outcome.Cells.front();
    return json ? StudyCellJson(cell).dump() + "\n" : StudyCellText(cell);
}

} // namespace terzine
