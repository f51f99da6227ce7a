/*
 * Builds the pieces an HTML report page is put together from, each returned as a string that the
 * caller appends in page order. PageOpen leaves the body element open, so the sections have to
 * follow it and PageClose has to come last. Plain text goes through Element or Attribute, which
 * escape it, while finished markup is joined by simple concatenation; passing markup to Element
 * would show its tags as text. The style sheet also holds the class names that the SVG charts
 * write, so a class has to be renamed in both places.
 */
#include "report/html/HtmlParts.h"

#include "core/Wheel.h"
#include "report/NumberText.h"
#include "report/ReportFormat.h"
#include "report/StudyFigures.h"
#include "settings/SettingsOutput.h"

namespace terzine {

namespace {

// The English words, in THtmlCaption's order.

constexpr const char* kCss = R"(
body{font:14px/1.45 sans-serif;color:#1e1e1e;margin:24px auto;max-width:1120px;padding:0 12px}
h1{font-size:22px;margin:0 0 8px}
h2{font-size:17px;border-bottom:1px solid #ccc;padding-bottom:2px;margin-top:28px}
table{border-collapse:collapse;margin:8px 0}
th,td{padding:3px 8px;border-bottom:1px solid #e4e4e4;text-align:left;vertical-align:top}
td[data-json],td.n,.cells td{text-align:right;font-variant-numeric:tabular-nums;white-space:nowrap}
code{font:12px monospace;word-break:break-all}
.charts{display:flex;flex-wrap:wrap;gap:8px}
.chart{display:block;margin:8px 0;max-width:100%;height:auto}
.chart text{font:11px sans-serif;fill:#1e1e1e}
.chart .caption{font-weight:bold;font-size:13px}
.grid{stroke:#e6e6e6}
.frame{fill:none;stroke:#8c8c8c}
.zero{stroke:#1e1e1e;stroke-dasharray:2 2}
.stop{stroke-width:1.5;stroke-dasharray:6 4}
.curve{fill:none;stroke-width:1.2}
.path{fill:none;stroke-width:.8;stroke-opacity:.75}
.band{fill:#0046c8;fill-opacity:.15}
.reference{stroke:#d20000;stroke-dasharray:5 3}
.mark{stroke:#000;stroke-width:1.5;vector-effect:non-scaling-stroke}
.spot{fill:#fff;stroke:#000;vector-effect:non-scaling-stroke;pointer-events:none}
.exact{fill:none;stroke-width:1.5;stroke-dasharray:5 3}
circle.exact{fill:#fff;stroke:#1e1e1e;stroke-width:1;stroke-dasharray:none}
circle.out{fill:#b00000;stroke:#b00000}
.wide{overflow-x:auto}
.wide table{width:max-content}
.cells td.why{text-align:left}
.note{font-style:italic}
.timing{background:#f4f4f4;padding:2px 12px 8px}
.partial,.out{color:#b00000;font-weight:bold}
@media print{
body{margin:0;max-width:none;font-size:11px}
section,.chart,tr{break-inside:avoid}
h2{break-after:avoid}
.timing{background:none;border:1px solid #999}
.wide{overflow:visible}
.wide table{width:auto}
}
)";

// The caption is plain text and is escaped here; `valueCell` goes in as it is, so it must already
// be a complete td element.
std::string Row(const std::string& caption, const std::string& valueCell) {
    return "<tr>" + Element("th", caption) + valueCell + "</tr>";
}

std::string RowsTable(const TManifestRows& rows) {
    std::string table;
    for (const auto& [caption, value] : rows)
        table += Row(caption, Element("td", value));
    return table;
}

// End is exclusive, so a shard with First 0 and End 1000 reads "0..999". The test for an empty
// range comes first because End - 1 would wrap round to a huge number for a shard with both at 0.
std::string ShardsText(const std::pair<std::string, TShard>& file) {
    const TShard& shard = file.second;
    const auto number = [](uint64_t value) { return static_cast<unsigned long long>(value); };
    std::string text = file.first + ": " + ShardText(shard) + ", ";
    if (shard.Games.First == shard.Games.End) return text + "-";
    return text + Format("{}..{}", number(shard.Games.First), number(shard.Games.End - 1));
}

} // namespace

std::string PageOpen(const std::string& title, const THtmlCaptions& c) {
    std::string page =
        "<!DOCTYPE html>\n<html" + Attribute("lang", c[THtmlCaption::Language]) + ">\n<head>";
    page += "<meta charset=\"utf-8\"/>";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>";
    page += Element("title", title);
    // The CSS goes in unescaped, so it must stay free of < and &, which would stop the page from
    // being well-formed XML.
    page += "<style>" + std::string(kCss) + "</style></head>\n<body>\n";
    return page + Element("h1", title) + "\n";
}

std::string PageClose() {
    return "</body>\n</html>\n";
}

std::string ManifestSection(const TManifestRows& rows, const THtmlSource& source,
                            const THtmlCaptions& c) {
    std::string table = "<table class=\"manifest\">";
    table +=
        Row(c[THtmlCaption::Program], Element("td", std::string("terzine-sim ") + TERZINE_VERSION));
    // The td is written by hand because its content is an element; the command line itself is
    // escaped by the inner Element call.
    table +=
        Row(c[THtmlCaption::CommandLine], "<td>" + Element("code", source.CommandLine) + "</td>");
    table += RowsTable(rows);
    // Without shards the row is left out altogether, so an ordinary run shows no empty list.
    if (!source.Shards.empty()) {
        std::string shards;
        for (const auto& file : source.Shards)
            shards += Element("li", ShardsText(file));
        table += Row(c[THtmlCaption::Shards], "<td><ul>" + shards + "</ul></td>");
    }
    return Section("manifest", c[THtmlCaption::Manifest], table + "</table>");
}

std::string TimingSection(const TManifestRows& rows, const THtmlCaptions& c) {
    const std::string body = Element("p", c[THtmlCaption::TimingNote], Attribute("class", "note")) +
                             "<table>" + RowsTable(rows) + "</table>";
    // Written out instead of calling Section, which has no way to add the class that the style
    // sheet uses to set this block apart.
    return "<section id=\"timing\" class=\"timing\">" + Element("h2", c[THtmlCaption::Timing]) +
           body + "</section>\n";
}

std::string FigureCell(const std::string& text, const std::string& pointer,
                       std::optional<double> value) {
    // Without a pointer or a value there is nothing to tie, so the cell gets class "n", which the
    // style sheet aligns in the same way as a cell with data-json.
    if (pointer.empty() || !value) return Element("td", text, Attribute("class", "n"));
    return Element("td", text, FigureTie(pointer, *value));
}

std::string FigureTie(const std::string& pointer, double value) {
    return Attribute("data-json", pointer) + Attribute("data-value", ExactNumber(value));
}

std::string ExactBesideCell(const std::string& text, const std::string& tie, bool outside,
                            const THtmlCaptions& c) {
    if (!outside) return Element("td", text, tie);
    // `tie` must not hold a class or title attribute of its own, since XML forbids the same
    // attribute twice in one tag. The "!" keeps the mark readable where colour is lost, as in a
    // black and white print.
    return Element("td", text + " !",
                   tie + Attribute("class", "out") +
                       Attribute("title", c[THtmlCaption::ExactOutside]));
}

std::string WheelCostRow(const std::string& pointer, const THtmlCaptions& c) {
    // The text is rounded to the report's decimals for this figure, while data-value carries the
    // constant itself.
    return "<tr>" + Element("th", c[THtmlCaption::WheelEdge]) +
           FigureCell(WheelCostText(FigureDecimals(TFigure::WheelEdge, TFigureOutput::Report)),
                      pointer, kWheelCostPercent) +
           "</tr>";
}

std::string EndCaption(TGameEnd end, const THtmlCaptions& c) {
    switch (end) {
    case TGameEnd::Won:
        return c[THtmlCaption::Won];
    case TGameEnd::Lost:
        return c[THtmlCaption::Lost];
    case TGameEnd::WonAndLost:
        return c[THtmlCaption::WonAndLost];
    case TGameEnd::Unfinished:
    // A game cut off by the end of its spin file gets the same caption as one that is unfinished
    // for another reason.
    case TGameEnd::FileEnd:
        break;
    }
    return c[THtmlCaption::Unfinished];
}

std::string Section(const std::string& id, const std::string& heading, const std::string& body) {
    // The heading is escaped, but the body is taken as finished markup.
    return "<section" + Attribute("id", id) + ">" + Element("h2", heading) + body + "</section>\n";
}

} // namespace terzine
