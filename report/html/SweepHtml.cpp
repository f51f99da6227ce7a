// The sweep's page: its charts by the shape of its grid, then every cell.

#include "core/Wheel.h"
#include "report/NumberText.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "report/SweepFigures.h"
#include "report/SweepReport.h"
#include "report/html/HtmlPage.h"
#include "report/html/HtmlParts.h"
#include "report/html/SvgChart.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <algorithm>
#include <functional>

namespace terzine {

namespace {

using C = THtmlCaption;

// One figure of a cell, as the charts show it, with its caption: the
// estimate and its interval, or the exact value alone for a sweep of no games.
struct TCellFigure {
    C Caption;
    TSweepFigure Figure;
    // The default serves the lowest balance, which CellFigures adds for estimates alone.
    TSweepValue Shown = TSweepValue::Estimate;

    const TSweepFigureInfo& Info() const { return InfoOf(Figure); }
    std::optional<double> Value(const TSweepCell& cell) const {
        return FigureOf(Figure, cell, Shown);
    }
    std::optional<TInterval> Interval(const TSweepCell& cell) const {
        if (Shown == TSweepValue::Exact) return std::nullopt;
        return FigureInterval(Figure, cell);
    }
    // Only an interval can exclude the wheel's cost.
    bool MarksCostExcludingWheel() const {
        return Shown == TSweepValue::Estimate && Info().MarksCostExcludingWheel;
    }
    // The exact answer's value, set beside the estimate where the page shows one.
    bool HasExactBeside() const {
        return Shown == TSweepValue::Estimate && Info().PageExactDecimals != kNotShown;
    }
    std::optional<double> ExactBeside(const TSweepCell& cell) const {
        return HasExactBeside() ? FigureExact(Figure, cell) : std::nullopt;
    }
    bool ExactOutside(const TSweepCell& cell) const {
        return HasExactBeside() && ExactOutsideInterval(Figure, cell);
    }
};

int Digits(TFigure figure) {
    return FigureDecimals(figure, TFigureOutput::Report);
}

// Charts, table head and rows all take their figures through this choice, so that their columns
// agree.
TSweepValue ShownOf(const TSweepConfig& config) {
    return IsExactOnly(config) ? TSweepValue::Exact : TSweepValue::Estimate;
}

// The exact answer has no lowest balance, so a sweep of no games shows one
// figure fewer.
std::vector<TCellFigure> CellFigures(TSweepValue shown) {
    // The order is a contract: TableRow pairs these figures by position with EstimateSources (five
    // entries) or ExactSources (four). A figure added or moved here needs the same change there.
    std::vector<TCellFigure> figures = {{C::WonPercent, TSweepFigure::WonPercent, shown},
                                        {C::LostPercent, TSweepFigure::LostPercent, shown},
                                        {C::MeanNet, TSweepFigure::MeanNet, shown},
                                        {C::CostPercent, TSweepFigure::CostPercent, shown}};
    if (shown == TSweepValue::Estimate) figures.push_back({C::LowestP5, TSweepFigure::LowestP5});
    return figures;
}

// Used for the table and the tooltips alike, so a cell reads the same in both.
std::string ValueText(const TCellFigure& figure, const TSweepCell& cell) {
    return WithIntervalText(figure.Value(cell), figure.Interval(cell), figure.Info().Decimals,
                            figure.Info().Unit, TMinusZero::Dropped);
}

// Called only where the cell has the exact value.
std::string ExactText(const TCellFigure& figure, const TSweepCell& cell) {
    return FixedText(*figure.ExactBeside(cell), figure.Info().PageExactDecimals,
                     TMinusZero::Dropped) +
           figure.Info().Unit;
}

// What a chart's mark of the cell says: its settings, its estimate and the
// exact value beside it, which names itself outside the estimate's interval.
std::string TipOf(const TCellFigure& figure, const TSweepConfig& config, const TSweepCell& cell,
                  const THtmlCaptions& c) {
    std::string tip =
        SweptSettingsText(config, cell.Config.Settings) + ": " + ValueText(figure, cell);
    if (!figure.ExactBeside(cell)) return tip;
    tip += "; " + c[C::Exact] + " " + ExactText(figure, cell);
    return figure.ExactOutside(cell) ? tip + " (" + c[C::ExactOutside] + ")" : tip;
}

std::vector<std::string> ValueLabels(const TSweepAxis& axis) {
    std::vector<std::string> labels;
    for (const int32_t value : axis.Values)
        labels.push_back(std::to_string(value));
    return labels;
}

THeatCell HeatCellOf(const TCellFigure& figure, const TSweepConfig& config, const TSweepCell* cell,
                     const THtmlCaptions& c) {
    if (!cell) return {};
    // The chart's title names the figure; a sweep's page holds tens of
    // thousands of these.
    return {figure.Value(*cell), TipOf(figure, config, *cell, c),
            figure.MarksCostExcludingWheel() && CostExcludesWheel(*cell),
            figure.ExactOutside(*cell)};
}

bool AnyExactBeside(const TCellFigure& figure, const std::vector<const TSweepCell*>& cells) {
    return std::any_of(cells.begin(), cells.end(), [&figure](const TSweepCell* cell) {
        return cell && figure.ExactBeside(*cell);
    });
}

// The heat map of the first two lists with the others at slice `slice`
// (numbered as the grid numbers them, the last list fastest).
std::string HeatMapOf(const TCellFigure& figure, const TSweepConfig& config,
                      const std::vector<const TSweepCell*>& cells, uint64_t slice,
                      const std::string& sliceText, const THtmlCaptions& c) {
    const std::vector<TSweepAxis>& axes = config.Grid.Axes();
    const uint64_t slices = config.Grid.Cells() / (axes[0].Values.size() * axes[1].Values.size());
    THeatMap map{ValueLabels(axes[0]),
                 ValueLabels(axes[1]),
                 {},
                 FigureScale(figure.Figure, cells, figure.Shown),
                 figure.Info().Decimals,
                 figure.Info().Unit,
                 figure.MarksCostExcludingWheel() ? c[C::CostExcludes] : "",
                 AnyExactBeside(figure, cells) ? c[C::ExactOutside] : ""};
    for (uint64_t row = 0; row < axes[0].Values.size(); ++row)
        for (uint64_t column = 0; column < axes[1].Values.size(); ++column)
            map.Cells.push_back(HeatCellOf(
                figure, config, cells[(row * axes[1].Values.size() + column) * slices + slice], c));
    const std::string title = c[figure.Caption] + (sliceText.empty() ? "" : " (" + sliceText + ")");
    return HeatMapSvg(map, {title, InfoOf(axes[1].Setting).Key, InfoOf(axes[0].Setting).Key});
}

// "risk 5, stake_cap 64" for slice `slice` of the lists after the first two.
std::string SliceText(const TSweepConfig& config, uint64_t slice) {
    const std::vector<TSweepAxis>& axes = config.Grid.Axes();
    std::string text;
    // Goes from the last list down to the third, and not at all when there are just two, which
    // leaves the text empty and the title without brackets.
    for (size_t a = axes.size(); a-- > 2;) {
        const size_t count = axes[a].Values.size();
        // The last list changes fastest, so the remainder is its position. With further lists of 2
        // and 5 values, slice 7 takes 7 % 5 = 2, the third value of the last list, and then 7 / 5
        // = 1, the second value of the other. Each text goes in front, which restores the order of
        // the lists.
        text = std::string(InfoOf(axes[a].Setting).Key) + " " +
               std::to_string(axes[a].Values[slice % count]) + (text.empty() ? "" : ", ") + text;
        slice /= count;
    }
    return text;
}

std::string HeatMaps(const TSweepConfig& config, const std::vector<const TSweepCell*>& cells,
                     const THtmlCaptions& c) {
    const std::vector<TSweepAxis>& axes = config.Grid.Axes();
    const uint64_t slices = config.Grid.Cells() / (axes[0].Values.size() * axes[1].Values.size());
    std::string charts;
    // The figures of one slice stay together: 10 slices of 5 figures give 50 maps, the first five
    // of them for slice 0.
    for (uint64_t slice = 0; slice < slices; ++slice)
        for (const TCellFigure& figure : CellFigures(ShownOf(config)))
            charts += HeatMapOf(figure, config, cells, slice, SliceText(config, slice), c);
    return charts;
}

std::string LineCharts(const TSweepConfig& config, const std::vector<const TSweepCell*>& cells,
                       const THtmlCaptions& c) {
    const TSweepAxis& axis = config.Grid.Axes().front();
    std::string charts;
    for (const TCellFigure& figure : CellFigures(ShownOf(config))) {
        std::vector<TLinePoint> points;
        for (size_t i = 0; i < axis.Values.size(); ++i) {
            if (!cells[i]) continue;
            const std::optional<TInterval> interval = figure.Interval(*cells[i]);
            points.push_back({static_cast<double>(axis.Values[i]), figure.Value(*cells[i]),
                              interval ? std::optional<double>(interval->Low) : std::nullopt,
                              interval ? std::optional<double>(interval->High) : std::nullopt,
                              TipOf(figure, config, *cells[i], c), figure.ExactBeside(*cells[i]),
                              figure.ExactOutside(*cells[i])});
        }
        const bool cost = figure.Info().MarksCostExcludingWheel;
        charts +=
            LineChartSvg(points, {c[figure.Caption], InfoOf(axis.Setting).Key, c[figure.Caption]},
                         cost ? std::optional<double>(kWheelCostPercent) : std::nullopt,
                         c[C::WheelEdge] + " " + WheelCostText(Digits(TFigure::WheelEdge)),
                         {c[C::Estimate], c[C::Interval], c[C::Exact], c[C::ExactOutside]});
    }
    return charts;
}

// The wheel's cost, which no interval is read against when there are none.
std::string WheelCostTable(const THtmlCaptions& c) {
    return "<table>" + WheelCostRow("/wheel_cost_percent", c) + "</table>";
}

std::string ChartsSection(const TSweepConfig& config, const TSweepOutcome& outcome,
                          const THtmlCaptions& c) {
    // Charts look cells up by their number in the grid, while the outcome's own list, which the
    // table follows, may lack some.
    const std::vector<const TSweepCell*> cells = CellsByIndex(config, outcome);
    const std::string charts =
        config.Grid.Axes().size() == 1 ? LineCharts(config, cells, c) : HeatMaps(config, cells, c);
    return Section("charts", c[C::Charts],
                   (IsExactOnly(config) ? WheelCostTable(c) : "") + "<div class=\"charts\">" +
                       charts + "</div>");
}

// A sweep of no games has no games, intervals or spins to list, and says
// instead why a cell has no exact answer. With the exact answer beside the
// estimates, its column follows each figure it gives, and the last column
// says why a cell has none.
std::string TableHead(const TSweepConfig& config, bool exactBeside, const THtmlCaptions& c) {
    const bool exactOnly = IsExactOnly(config);
    std::string head = "<tr>" + Element("th", c[C::Cell]);
    for (const TSweepAxis& axis : config.Grid.Axes())
        head += Element("th", InfoOf(axis.Setting).Key);
    if (!exactOnly) head += Element("th", c[C::Games]);
    for (const TCellFigure& figure : CellFigures(ShownOf(config))) {
        head += Element("th", c[figure.Caption]);
        if (exactBeside && figure.HasExactBeside()) head += Element("th", c[C::Exact]);
    }
    if (exactOnly) return head + Element("th", c[C::ExactNone]) + "</tr>";
    head += Element("th", c[C::CostExcludes]) + Element("th", c[C::MeanSpins]);
    return head + (exactBeside ? Element("th", c[C::ExactNone]) : "") + "</tr>";
}

// Where the JSON report holds each figure under a cell, and the value it
// holds there (a share, not a percent).
struct TFigureSource {
    // A path relative to the cell, without a leading slash, since the row already carries the
    // pointer to the cell.
    const char* Key;
    // Written through ExactNumber next to the rounded text, so that a reader of the page's markup
    // can take the value without the rounding.
    std::optional<double> Value;
};

// In the order of CellFigures for estimates, the lowest balance last.
std::vector<TFigureSource> EstimateSources(const TSweepCell& cell) {
    const TStudySummary& s = cell.Summary;
    return {{"ends/won/share", s.Ends[static_cast<size_t>(TGameEnd::Won)].Share},
            {"ends/lost/share", s.Ends[static_cast<size_t>(TGameEnd::Lost)].Share},
            {"final_balance/mean", s.MeanBalance},
            {"cost/percent", s.CostPercent},
            {"lowest_balance/p5", FigureValue(TSweepFigure::LowestP5, cell)}};
}

std::vector<TFigureSource> ExactSources(const TSweepCell& cell) {
    // Four empty entries, one for each exact figure, keep the positions valid. Their keys are
    // null, which is why TableRow tests the value before it touches the key.
    if (!cell.Exact || !cell.Exact->Answer) return std::vector<TFigureSource>(4);
    const TExactAnswer& a = *cell.Exact->Answer;
    return {{"exact/ends/won/probability", a.EndProbability[static_cast<size_t>(TGameEnd::Won)]},
            {"exact/ends/lost/probability", a.EndProbability[static_cast<size_t>(TGameEnd::Lost)]},
            {"exact/final_balance/mean", a.MeanBalance},
            {"exact/cost/percent", a.CostPercent}};
}

// The attributes that tie a figure to its place under the row's cell.
std::string KeyTie(const TFigureSource& source) {
    return Attribute("data-key", source.Key) + Attribute("data-value", ExactNumber(*source.Value));
}

std::string SourceCell(const std::string& text, const TFigureSource& source) {
    return source.Value ? Element("td", text, KeyTie(source)) : Element("td", kNoValue);
}

std::string ExactSourceCell(const TCellFigure& figure, const TSweepCell& cell,
                            const TFigureSource& source, const THtmlCaptions& c) {
    if (!source.Value) return Element("td", kNoValue);
    return ExactBesideCell(ExactText(figure, cell), KeyTie(source), figure.ExactOutside(cell), c);
}

// Why the cell has no exact answer; empty where it has one or is not solved.
std::string WhyNoneCell(const TSweepCell& cell) {
    return Element("td", cell.Exact && !cell.Exact->Answer ? cell.Exact->WhyNone : "",
                   Attribute("class", "why"));
}

// The cell's figures, each followed by its exact value with `exactBeside`.
std::string FigureCells(const TSweepConfig& config, const TSweepCell& cell, bool exactBeside,
                        const THtmlCaptions& c) {
    const std::vector<TCellFigure> figures = CellFigures(ShownOf(config));
    const std::vector<TFigureSource> sources =
        IsExactOnly(config) ? ExactSources(cell) : EstimateSources(cell);
    const std::vector<TFigureSource> exact = ExactSources(cell);
    std::string cells;
    for (size_t f = 0; f < figures.size(); ++f) {
        cells += SourceCell(ValueText(figures[f], cell), sources[f]);
        if (exactBeside && figures[f].HasExactBeside())
            cells += ExactSourceCell(figures[f], cell, exact[f], c);
    }
    return cells;
}

// The row carries the cell's JSON pointer, and each figure its place under
// it (data-key) and the value it holds there.
std::string TableRow(const TSweepConfig& config, const TSweepCell& cell, size_t position,
                     bool exactBeside, const THtmlCaptions& c) {
    const TStudySummary& s = cell.Summary;
    const bool exactOnly = IsExactOnly(config);
    std::string row = "<tr" + Attribute("data-json", "/cells/" + std::to_string(position)) + ">" +
                      Element("td", std::to_string(cell.Index) + (s.Partial ? "*" : ""));
    for (const TSweepAxis& axis : config.Grid.Axes())
        row += Element("td", std::to_string(cell.Config.Settings[axis.Setting]));
    if (!exactOnly) row += Element("td", std::to_string(s.Games));
    row += FigureCells(config, cell, exactBeside, c);
    if (exactOnly) return row + WhyNoneCell(cell) + "</tr>\n";
    const std::optional<double> spins = MeanSpins(s);
    row += Element("td", CostExcludesWheel(cell) ? c[C::Yes] : c[C::No]) +
           Element("td", spins ? Fixed(*spins, kMeanSpinsDecimals) : kNoValue);
    return row + (exactBeside ? WhyNoneCell(cell) : "") + "</tr>\n";
}

// What the mark beside an exact value means, under a table that may show it.
std::string ExactOutsideNote(const THtmlCaptions& c) {
    return "<p class=\"note\">" + Element("span", "!", Attribute("class", "out")) + " " +
           XmlEscaped(c[C::ExactOutside]) + "</p>";
}

// Wider than a phone's screen, the table scrolls on its own.
std::string TableSection(const TSweepConfig& config, const TSweepOutcome& outcome,
                         const THtmlCaptions& c) {
    const bool exactBeside = !IsExactOnly(config) && AnyExact(outcome);
    std::string table =
        "<div class=\"wide\"><table class=\"cells\">" + TableHead(config, exactBeside, c);
    for (size_t i = 0; i < outcome.Cells.size(); ++i)
        table += TableRow(config, outcome.Cells[i], i, exactBeside, c);
    table += "</table></div>";
    return Section("cells", c[C::Table], table + (exactBeside ? ExactOutsideNote(c) : ""));
}

std::string ValuesText(const std::vector<int32_t>& values) {
    std::string text;
    for (const int32_t value : values)
        text += (text.empty() ? "" : ", ") + std::to_string(value);
    return text;
}

// A sweep of no games draws no numbers: it has no seed or generator to name.
TManifestRows SweepManifest(const TSweepConfig& config, const THtmlCaptions& c) {
    const TStudyConfig& study = config.Study;
    TManifestRows rows;
    if (!IsExactOnly(config))
        rows = {{c[C::Seed], std::to_string(study.Seed)},
                {c[C::Generator], std::string(kStreamGenerator) + " (" + StreamsText(study) + ")"}};
    // Added to whatever is there, so a played sweep has its seed and generator first and a sweep
    // of no games starts with the settings.
    rows.insert(rows.end(), {{c[C::Settings], SettingsText(config.Grid.Base())},
                             {c[C::Method], MethodName(study.Method)},
                             {c[C::MaxSpins], std::to_string(study.MaxSpins)},
                             {c[C::Games], std::to_string(study.Games)}});
    // One row for each list of the grid, captioned with the setting's option and holding its
    // values, such as "1, 2, 5".
    for (const TSweepAxis& axis : config.Grid.Axes())
        rows.push_back({c[C::Grid] + " " + InfoOf(axis.Setting).Option, ValuesText(axis.Values)});
    if (config.Shard) rows.push_back({c[C::Shard], ShardLine(*config.Shard, "")});
    return rows;
}

// No games, no spins: a sweep of no games times its exact answers alone.
std::string SweepTiming(const TSweepConfig& config, const TSweepOutcome& outcome,
                        const THtmlCaptions& c) {
    TManifestRows rows = {{c[C::Elapsed], Format("{:.3f}", ElapsedSeconds(outcome))},
                          {c[C::Threads], std::to_string(config.Study.Threads)}};
    // The speed row depends on the same test as the table's games column, so the two come and go
    // together.
    if (!IsExactOnly(config))
        rows.push_back({c[C::SpinsPerSecond], Format("{:.0f}", SpinsPerSecond(outcome))});
    return TimingSection(rows, c);
}

// What the page says before anything else: that it is partial, and that no
// game was played.
std::string SweepNotes(const TSweepConfig& config, const TSweepOutcome& outcome,
                       const THtmlCaptions& c) {
    const bool exactOnly = IsExactOnly(config);
    std::string notes;
    // The partial note has its own wording for exact sweeps and goes before the note that no game
    // was played. A finished, played sweep gets an empty string.
    if (outcome.Interrupted)
        notes += Element("p", c[exactOnly ? C::ExactPartial : C::Partial],
                         Attribute("class", "partial"));
    if (exactOnly) notes += Element("p", c[C::ExactOnlyNote], Attribute("class", "note"));
    return notes;
}

} // namespace

// Builds the page from top to bottom: notes, manifest, charts, table, timing. PageOpen and
// PageClose have to enclose the rest. The sections share no state; each works from the
// configuration and the outcome, and agrees with the others because each asks IsExactOnly about
// the same configuration.
std::string SweepHtmlPage(const TSweepConfig& config, const TSweepOutcome& outcome,
                          const THtmlSource& source, const THtmlCaptions& c) {
    std::string page = PageOpen(c[C::SweepTitle], c) + SweepNotes(config, outcome, c);
    page += ManifestSection(SweepManifest(config, c), source, c);
    page += ChartsSection(config, outcome, c);
    page += TableSection(config, outcome, c);
    page += SweepTiming(config, outcome, c);
    return page + PageClose();
}

} // namespace terzine
