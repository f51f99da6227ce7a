/*
 * Draws the report's charts as SVG text: bars, balance curves, heat maps and lines with a band.
 * The balance, bar and line charts first work out a TFrame that covers all the values they will
 * draw, then turn values into pixels through its X and Y; a heat map uses a THeatLayout of cells
 * instead. SVG paints in document order, so the order in which strings are appended decides what
 * lies on top: axes first, curves and dots late. Colours come from the palette or from CSS classes
 * that the page's style sheet defines. The functions share no changing state, and each chart
 * closes the svg element that SvgOpen leaves open.
 */
#include "report/html/SvgChart.h"

#include "core/Palette.h"
#include "report/html/HtmlText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace terzine {

namespace {

// The stakes stand in the lower part of the plot, under most of the curve.
constexpr double kStakeShare = 0.3;
constexpr int kMaxTicks = 6;

// Where a chart's values go: the plot inside the picture's margins.
struct TFrame {
    // With the default margins the plot is 720 - 72 - 14 = 634 wide and 290 - 30 - 44 = 216 high.
    double Width = 720, Height = 290;
    double Left = 72, Right = 14, Top = 30, Bottom = 44;
    double XLow = 0, XHigh = 1, YLow = 0, YHigh = 1;

    double PlotWidth() const { return Width - Left - Right; }
    double PlotHeight() const { return Height - Top - Bottom; }
    // The y coordinate of the plot's lower edge, 246 by default, whereas Bottom is the height of
    // the margin below it.
    double Bottom_() const { return Height - Bottom; }
    // X and Y divide by the range, so its ends must differ before either is called; the frame
    // builders see to that with Spread or a fallback value.
    double X(double value) const { return Left + (value - XLow) / (XHigh - XLow) * PlotWidth(); }
    // SVG counts y downwards, so the value's share of the height is taken off the lower edge: with
    // YLow 0 and YHigh 100, the value 25 lands at 246 - 54 = 192.
    double Y(double value) const {
        return Bottom_() - (value - YLow) / (YHigh - YLow) * PlotHeight();
    }
};

// A coordinate to a tenth of a pixel, without a trailing ".0": a sweep's
// heat maps hold tens of thousands of them.
std::string Number(double value) {
    // So 12.04 becomes "12" and 12.34 becomes "12.3".
    std::string text = Fixed(value, 1);
    if (text.ends_with(".0")) text.resize(text.size() - 2);
    return text;
}

// Widens a range that is empty, so that a flat chart still has an axis.
void Spread(double& low, double& high) {
    // A range of 5 to 5 becomes 4 to 6, which puts the single value in the middle of the axis.
    if (high > low) return;
    low -= 1;
    high += 1;
}

// A round step's decimals, so that 0.5 reads as 0.5 and 200 as 200.
int DecimalsOf(const std::vector<double>& ticks) {
    if (ticks.size() < 2) return 0;
    const double step = ticks[1] - ticks[0];
    // A step of 0.5 gives -log10 = 0.301, rounded up to 1 decimal, and 0.02 gives 1.699, so 2. The
    // 1e-9 keeps a step of 0.1 that came out a hair too small by subtraction from being given 2
    // decimals.
    return step >= 1 ? 0 : std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

// Leaves the svg element open for the caller to fill and close. The title is written twice: the
// title element serves as tooltip and accessible name, the text element is the caption that can be
// seen.
std::string SvgOpen(double width, double height, const std::string& title) {
    std::string svg = "<svg" + Attribute("class", "chart") + Attribute("role", "img") +
                      Attribute("width", Number(width)) + Attribute("height", Number(height)) +
                      Attribute("viewBox", "0 0 " + Number(width) + " " + Number(height)) + ">";
    svg += Element("title", title);
    svg += Element("text", title,
                   Attribute("class", "caption") + Attribute("x", "8") + Attribute("y", "18"));
    return svg;
}

// `attributes` is finished markup as Attribute builds it, and is not escaped again; the same holds
// for the other shape helpers.
std::string Line(double x1, double y1, double x2, double y2, const std::string& attributes) {
    return "<line" + Attribute("x1", Number(x1)) + Attribute("y1", Number(y1)) +
           Attribute("x2", Number(x2)) + Attribute("y2", Number(y2)) + attributes + "/>";
}

std::string Text(double x, double y, const std::string& text, const std::string& anchor,
                 const std::string& extra = "") {
    return Element("text", text,
                   Attribute("x", Number(x)) + Attribute("y", Number(y)) +
                       Attribute("text-anchor", anchor) + extra);
}

// Leaves the tag open on purpose: the caller adds "/>" for a plain rectangle, or ">" with a title
// and "</rect>" for one with a tooltip.
std::string Rect(double x, double y, double width, double height, const std::string& attributes) {
    return "<rect" + Attribute("x", Number(x)) + Attribute("y", Number(y)) +
           Attribute("width", Number(width)) + Attribute("height", Number(height)) + attributes;
}

// A dot, with its tooltip when it has one.
std::string Circle(double x, double y, double radius, const std::string& attributes,
                   const std::string& tip = "") {
    const std::string circle = "<circle" + Attribute("cx", Number(x)) + Attribute("cy", Number(y)) +
                               Attribute("r", Number(radius)) + attributes;
    return tip.empty() ? circle + "/>" : circle + ">" + Element("title", tip) + "</circle>";
}

// The grid, the ticks' values and the captions of both axes.
std::string Axes(const TFrame& f, const TChartText& text, double xMinStep, double yMinStep) {
    const std::vector<double> xTicks = RoundTicks(f.XLow, f.XHigh, kMaxTicks, xMinStep);
    const std::vector<double> yTicks = RoundTicks(f.YLow, f.YHigh, kMaxTicks, yMinStep);
    std::string svg = "<g class=\"axes\">";
    for (const double y : yTicks) {
        svg += Line(f.Left, f.Y(y), f.Left + f.PlotWidth(), f.Y(y), Attribute("class", "grid"));
        // The y of an SVG text is its baseline, so 4 pixels more centre the label on its grid
        // line.
        svg += Text(f.Left - 5, f.Y(y) + 4, Fixed(y, DecimalsOf(yTicks)), "end");
    }
    for (const double x : xTicks) {
        svg += Line(f.X(x), f.Top, f.X(x), f.Bottom_(), Attribute("class", "grid"));
        svg += Text(f.X(x), f.Bottom_() + 15, Fixed(x, DecimalsOf(xTicks)), "middle");
    }
    // The frame comes after the grid so that its border covers the ends of the grid lines.
    svg += Rect(f.Left, f.Top, f.PlotWidth(), f.PlotHeight(), Attribute("class", "frame") + "/>");
    svg += Text(f.Left + f.PlotWidth() / 2, f.Height - 6, text.XCaption, "middle");
    const std::string y = Number(f.Top + f.PlotHeight() / 2);
    // The caption is turned about its own anchor point, (14, y), so it stays in place and reads
    // upwards. The centre of the rotation must move along with the text's position.
    svg += Text(14, f.Top + f.PlotHeight() / 2, text.YCaption, "middle",
                Attribute("transform", "rotate(-90 14 " + y + ")"));
    return svg + "</g>";
}

// The line and its label share one group, so pointing at either shows the same tooltip. The level
// has to lie inside the frame, which BalanceFrame ensures by taking in both stops.
std::string StopLine(const TFrame& f, double level, const char* colour,
                     const std::string& caption) {
    const std::string tip = caption + " " + Fixed(level, 0);
    return "<g>" + Element("title", tip) +
           Line(f.Left, f.Y(level), f.Left + f.PlotWidth(), f.Y(level),
                Attribute("stroke", colour) + Attribute("class", "stop")) +
           Text(f.Left + f.PlotWidth() - 4, f.Y(level) - 4, tip, "end", Attribute("fill", colour)) +
           "</g>";
}

std::string StopLines(const TFrame& f, const TStopLines& stops) {
    // The loss stop is held as an amount and drawn below zero: a StopLoss of 500 gives a line at
    // -500.
    return StopLine(f, static_cast<double>(stops.StopWin), kStopWinColour.Hex, stops.WinCaption) +
           StopLine(f, -static_cast<double>(stops.StopLoss), kStopLossColour.Hex,
                    stops.LossCaption);
}

// Columns that fall on one pixel of the chart, joined: a path costs what
// the chart's width costs, whatever the game's length.
std::vector<TChartColumn> JoinedByPixel(const std::vector<TChartColumn>& columns, const TFrame& f) {
    // Each column is compared only with the one before it, so the columns must come in order of
    // LastSpin. With 6340 spins on 634 pixels, columns ending at spins 12 and 19 both fall on
    // pixel 73 and are joined, while one ending at 21 starts pixel 74.
    std::vector<TChartColumn> joined;
    int pixel = std::numeric_limits<int>::min();
    for (const TChartColumn& column : columns) {
        const int at = static_cast<int>(std::floor(f.X(static_cast<double>(column.LastSpin))));
        if (joined.empty() || at != pixel) {
            joined.push_back(column);
            pixel = at;
            continue;
        }
        // The extremes are kept and the last balance is replaced, so the joined column still shows
        // every peak and ends where the next one begins. Its ranges stay within the frame that was
        // computed from the unjoined columns.
        TChartColumn& last = joined.back();
        last.LastSpin = column.LastSpin;
        last.MinBalance = std::min(last.MinBalance, column.MinBalance);
        last.MaxBalance = std::max(last.MaxBalance, column.MaxBalance);
        last.MaxStake = std::max(last.MaxStake, column.MaxStake);
        last.LastBalance = column.LastBalance;
    }
    return joined;
}

// The curve through every column: its lowest and highest balance where it
// holds several spins (the envelope), then the balance it ends on.
std::string CurvePoints(const std::vector<TChartColumn>& columns, const TFrame& f) {
    std::string points;
    const auto point = [&](double x, int64_t balance) {
        points += Number(x) + "," + Number(f.Y(static_cast<double>(balance))) + " ";
    };
    for (const TChartColumn& column : columns) {
        const double x = f.X(static_cast<double>(column.LastSpin));
        // A column from -5 to 20 that ends on 10 gives three points at one x: a vertical stroke
        // over the range, then back to 10, where the curve goes on. With equal extremes one point
        // is enough.
        if (column.MinBalance != column.MaxBalance) {
            point(x, column.MinBalance);
            point(x, column.MaxBalance);
        }
        point(x, column.LastBalance);
    }
    if (!points.empty()) points.pop_back();
    return points;
}

std::string StakeBars(const std::vector<TChartColumn>& columns, const TFrame& f,
                      const std::string& caption) {
    double top = 0;
    for (const TChartColumn& column : columns)
        top = std::max(top, static_cast<double>(column.MaxStake));
    // Also catches an empty list, for which the width below would divide by zero.
    if (top <= 0) return "";
    // Each bar takes 60% of its column's room, but at least one pixel so that it stays visible.
    const double width = std::max(1.0, f.PlotWidth() / static_cast<double>(columns.size()) * 0.6);
    std::string path;
    for (const TChartColumn& column : columns) {
        // Bars are scaled to the highest stake, not to the balance axis: with a top of 200, a
        // stake of 50 is 50 / 200 * 216 * 0.3 = 16.2 pixels high. All bars are strokes of a single
        // path, which keeps the picture small but leaves room for one tooltip only.
        if (column.MaxStake == 0) continue;
        const double height =
            static_cast<double>(column.MaxStake) / top * f.PlotHeight() * kStakeShare;
        // Appended piece by piece: GCC 12 at -O3 takes a literal + temporary
        // string for an overlapping copy (-Werror=restrict).
        path += 'M';
        path += Number(f.X(static_cast<double>(column.LastSpin)));
        path += ' ';
        path += Number(f.Bottom_());
        path += 'v';
        path += Number(-height);
    }
    return "<path" + Attribute("d", path) + Attribute("stroke", kStakeColour.Hex) +
           Attribute("stroke-width", Number(width)) + Attribute("fill", "none") + ">" +
           Element("title", caption + ", " + Fixed(top, 0) + " at most") + "</path>";
}

const char* EndColour(TGameEnd end) {
    if (end == TGameEnd::Won) return kStopWinColour.Hex;
    if (end == TGameEnd::Lost) return kStopLossColour.Hex;
    // Every other end shares this colour, including WonAndLost and FileEnd.
    return kUnfinishedColour.Hex;
}

// The balances of the paths, the stop levels and zero.
TFrame BalanceFrame(const std::vector<TSvgPath>& paths, const TStopLines& stops) {
    TFrame f;
    f.XLow = 0;
    // Zero is always in the range, even if the balances and stops would leave it out.
    f.YLow = std::min<double>(0, -static_cast<double>(stops.StopLoss));
    f.YHigh = std::max<double>(0, static_cast<double>(stops.StopWin));
    for (const TSvgPath& path : paths) {
        // XHigh starts at 1 from the frame's default, so a path without spins, or no paths at all,
        // still gives X a range to divide by.
        f.XHigh = std::max(f.XHigh, static_cast<double>(path.Spins));
        for (const TChartColumn& column : *path.Columns) {
            f.YLow = std::min(f.YLow, static_cast<double>(column.MinBalance));
            f.YHigh = std::max(f.YHigh, static_cast<double>(column.MaxBalance));
        }
    }
    // With stops at -500 and 1000 and all balances between them, the margin is 75 and the axis
    // runs from -575 to 1075. If everything is 0 the margin is 0 too, and Spread then opens the
    // range.
    const double margin = (f.YHigh - f.YLow) * 0.05;
    f.YLow -= margin;
    f.YHigh += margin;
    Spread(f.YLow, f.YHigh);
    return f;
}

} // namespace

std::string BarChartSvg(const std::vector<TSvgBar>& bars, const TChartText& text,
                        bool signColours) {
    TFrame f;
    // The range starts from the first bar and not from the frame's default 0 to 1, which would
    // stretch the axis to zero for bars that lie far from it.
    f.XLow = bars.empty() ? 0 : bars.front().Low;
    f.XHigh = bars.empty() ? 1 : bars.front().High;
    // The default of 1 has to go, or bars lower than 1, such as shares, would not fill the plot.
    f.YHigh = 0;
    for (const TSvgBar& bar : bars) {
        f.XLow = std::min(f.XLow, bar.Low);
        f.XHigh = std::max(f.XHigh, bar.High);
        f.YHigh = std::max(f.YHigh, bar.Height);
    }
    Spread(f.XLow, f.XHigh);
    // With no bars, or only bars of height 0, Y would otherwise divide by zero.
    if (f.YHigh <= 0) f.YHigh = 1;
    f.YHigh *= 1.05;
    std::string svg = SvgOpen(f.Width, f.Height, text.Title) + Axes(f, text, 1, 1e-6);
    for (const TSvgBar& bar : bars) {
        // Half a pixel is left free between neighbours, but a narrow bar keeps a width of at least
        // 1.
        const double x = f.X(bar.Low), width = std::max(1.0, f.X(bar.High) - x - 0.5);
        // The lower edge decides the sign: a bar from -10 to 0 counts as a loss, one from 0 to 10
        // as a gain.
        const char* colour = !signColours  ? kBalanceColour.Hex
                             : bar.Low < 0 ? kLossColour.Hex
                                           : kGainColour.Hex;
        svg += Rect(x, f.Y(bar.Height), width, f.Bottom_() - f.Y(bar.Height),
                    Attribute("fill", colour)) +
               ">" + Element("title", bar.Tip) + "</rect>";
    }
    // The zero line is drawn only when zero lies strictly inside the axis; at either end it would
    // fall on the frame.
    if (signColours && f.XLow < 0 && f.XHigh > 0)
        svg += Line(f.X(0), f.Top, f.X(0), f.Bottom_(), Attribute("class", "zero"));
    return svg + "</svg>";
}

std::string BalanceChartSvg(const TSvgPath& path, const TStopLines& stops, const TChartText& text,
                            const std::string& stakeCaption) {
    // The frame is taken from the full columns first, because JoinedByPixel needs its scale to
    // know which columns share a pixel.
    TFrame f = BalanceFrame({path}, stops);
    const std::vector<TChartColumn> columns = JoinedByPixel(*path.Columns, f);
    std::string svg = SvgOpen(f.Width, f.Height, text.Title) + Axes(f, text, 1, 1);
    // The stakes go in before the stop lines and the curve, so the curve is never hidden behind a
    // bar.
    svg += StakeBars(columns, f, stakeCaption);
    svg += StopLines(f, stops);
    svg += "<polyline" + Attribute("points", CurvePoints(columns, f)) +
           Attribute("stroke", kBalanceColour.Hex) + Attribute("class", "curve") + ">" +
           Element("title", path.Tip) + "</polyline>";
    return svg + "</svg>";
}

std::string PathsChartSvg(const std::vector<TSvgPath>& paths, const TStopLines& stops,
                          const TChartText& text) {
    // One frame serves all paths: the longest game sets the x axis, and shorter ones end partway
    // across. The Columns pointers must be valid, since both the frame and the curves read through
    // them.
    TFrame f = BalanceFrame(paths, stops);
    std::string svg = SvgOpen(f.Width, f.Height, text.Title) + Axes(f, text, 1, 1);
    svg += StopLines(f, stops);
    for (const TSvgPath& path : paths)
        svg += "<polyline" + Attribute("points", CurvePoints(JoinedByPixel(*path.Columns, f), f)) +
               Attribute("stroke", EndColour(path.End)) + Attribute("class", "path") + ">" +
               Element("title", path.Tip) + "</polyline>";
    return svg + "</svg>";
}

namespace {

std::string Hex(TRgb c) {
    // "#rrggbb" and its terminating zero fill the eight bytes exactly, which holds while each
    // component rounds to a value from 0 to 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.R)),
                  static_cast<int>(std::lround(c.G)), static_cast<int>(std::lround(c.B)));
    return text;
}

std::string ColourOf(const TColourScale& s, double value) {
    return Hex(ScaleColour(s, value));
}

struct THeatLayout {
    double Left = 86, Top = 30;
    double CellWidth = 0, CellHeight = 0;
    size_t Rows = 0, Columns = 0;
    // Filled in by HeatMapSvg after LayoutOf; Height() reads it, so it must be set before the
    // picture is opened.
    double LegendHeight = 0;

    double MapWidth() const { return CellWidth * static_cast<double>(Columns); }
    double MapHeight() const { return CellHeight * static_cast<double>(Rows); }
    double Width() const { return Left + MapWidth() + 190; }
    // The picture is as high as the map or the legend needs, whichever is more, and the 50 pixels
    // below hold the column labels and the x caption.
    double Height() const { return Top + std::max({MapHeight(), LegendHeight, 150.0}) + 50; }
};

THeatLayout LayoutOf(const THeatMap& map) {
    THeatLayout l;
    // At least one row and column even for an empty map, so that neither the division below nor
    // the inner picture's viewBox meets a zero.
    l.Rows = std::max<size_t>(1, map.Rows.size());
    l.Columns = std::max<size_t>(1, map.Columns.size());
    // The map aims at 600 by 420 pixels within limits for a cell: 20 columns get 30 each, 10 would
    // get 60 and are held at 56, and 300 would get 2 and are raised to 3, which makes the map 900
    // wide.
    l.CellWidth = std::clamp(600.0 / static_cast<double>(l.Columns), 3.0, 56.0);
    l.CellHeight = std::clamp(420.0 / static_cast<double>(l.Rows), 3.0, 30.0);
    return l;
}

// Every label when they fit, else every k-th: `needed` is a label's room.
size_t LabelStep(double spacing, double needed) {
    // Columns 56 pixels apart with 40 needed give a step of 1, so all are labelled; at 3 pixels
    // apart, 40 / 3 rounds up to 14 and every 14th is.
    return std::max<size_t>(1, static_cast<size_t>(std::ceil(needed / spacing)));
}

std::string HeatLabels(const THeatMap& map, const THeatLayout& l, const TChartText& text) {
    std::string svg = "<g class=\"axes\">";
    const size_t columnStep = LabelStep(l.CellWidth, 40);
    for (size_t c = 0; c < map.Columns.size(); c += columnStep)
        svg += Text(l.Left + (static_cast<double>(c) + 0.5) * l.CellWidth,
                    l.Top + l.MapHeight() + 14, map.Columns[c], "middle");
    const size_t rowStep = LabelStep(l.CellHeight, 13);
    for (size_t r = 0; r < map.Rows.size(); r += rowStep)
        svg += Text(l.Left - 5, l.Top + (static_cast<double>(r) + 0.5) * l.CellHeight + 4,
                    map.Rows[r], "end");
    svg += Text(l.Left + l.MapWidth() / 2, l.Top + l.MapHeight() + 32, text.XCaption, "middle");
    const std::string y = Number(l.Top + l.MapHeight() / 2);
    svg += Text(14, l.Top + l.MapHeight() / 2, text.YCaption, "middle",
                Attribute("transform", "rotate(-90 14 " + y + ")"));
    return svg + "</g>";
}

// The legend's column holds this many characters a line.
constexpr size_t kLegendLineChars = 26;

// Words in lines of at most `width` characters (a longer word stands alone).
std::vector<std::string> WrappedLines(const std::string& text, size_t width) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 is the joining space. At width 10, "one two three four" gives "one two", as
        // "three" would make 13, and then "three four", which fits exactly. An empty text gives no
        // lines.
        if (!lines.empty() && lines.back().size() + 1 + word.size() <= width)
            lines.back() += " " + word;
        else
            lines.push_back(word);
        start = end + 1;
    }
    return lines;
}

constexpr int kSwatches = 7;
// A swatch is 16 pixels high, so a step of 18 leaves 2 between them.
constexpr double kSwatchStep = 18;
constexpr double kCaptionLineStep = 13;
constexpr double kEntryGap = 8;

// The room a legend entry's caption takes below the swatches: its lines,
// at least a swatch's height.
double EntryHeight(const std::string& caption) {
    const auto lines = static_cast<double>(WrappedLines(caption, kLegendLineChars).size());
    // One line takes 8 + 16 = 24 pixels, three lines take 8 + 39 = 47.
    return kEntryGap + std::max(16.0, lines * kCaptionLineStep);
}

// Must add up what HeatLegend draws, or a long legend would be cut off at the picture's lower
// edge. Two captions of one line each give 7 * 18 + 24 + 24 = 174.
double LegendHeightOf(const THeatMap& map) {
    double height = kSwatches * kSwatchStep;
    for (const std::string* caption : {&map.MarkCaption, &map.SpotCaption})
        if (!caption->empty()) height += EntryHeight(*caption);
    return height;
}

// A swatch at (x, y) drawn by `swatch`, and its caption beside it in lines.
std::string LegendEntry(double x, double y, const std::string& swatch, const std::string& caption) {
    std::string svg =
        swatch + "<text" + Attribute("y", Number(y + 12)) + Attribute("class", "note") + ">";
    bool first = true;
    for (const std::string& line : WrappedLines(caption, kLegendLineChars)) {
        // Each line sets x again, since a tspan would otherwise go on where the last one ended.
        // The first line takes its y from the text element, and later ones move down by 13, which
        // must agree with kCaptionLineStep.
        svg += Element("tspan", line,
                       Attribute("x", Number(x + 22)) + (first ? "" : Attribute("dy", "13")));
        first = false;
    }
    return svg + "</text>";
}

// Swatches from the low end to the high end, with the values they stand for,
// then what an outline and a spot mean.
std::string HeatLegend(const THeatMap& map, const THeatLayout& l) {
    const double x = l.Left + l.MapWidth() + 14;
    std::string svg = "<g class=\"legend\">";
    for (int i = 0; i < kSwatches; ++i) {
        // Dividing by one less than the number of swatches makes the last one land on Low: a scale
        // from 0 to 60 shows 60, 50, 40 and so on down to 0.
        const double value =
            map.Scale.High - (map.Scale.High - map.Scale.Low) * i / (kSwatches - 1);
        const double y = l.Top + i * kSwatchStep;
        svg += Rect(x, y, 16, 16, Attribute("fill", ColourOf(map.Scale, value)) + "/>");
        svg += Text(x + 22, y + 12, Fixed(value, map.Decimals) + map.Unit, "start");
    }
    double y = l.Top + kSwatches * kSwatchStep + kEntryGap;
    if (!map.MarkCaption.empty()) {
        svg += LegendEntry(
            x, y,
            Rect(x, y, 16, 16, Attribute("fill", "#ffffff") + Attribute("class", "mark") + "/>"),
            map.MarkCaption);
        // Moves on only when the outline's entry was drawn, so the spot's entry takes its place
        // when there is none.
        y += EntryHeight(map.MarkCaption);
    }
    if (!map.SpotCaption.empty())
        svg += LegendEntry(x, y,
                           Rect(x, y, 16, 16, Attribute("fill", kEmptyCellColour.Hex) + "/>") +
                               Rect(x + 5, y + 5, 6, 6, Attribute("class", "spot") + "/>"),
                           map.SpotCaption);
    return svg + "</g>";
}

} // namespace

std::string HeatMapSvg(const THeatMap& map, const TChartText& text) {
    THeatLayout l = LayoutOf(map);
    // Has to come before SvgOpen, which asks the layout for its height.
    l.LegendHeight = LegendHeightOf(map);
    std::string svg = SvgOpen(l.Width(), l.Height(), text.Title);
    // The cells in a picture of their own, one unit a cell: whole numbers
    // keep a grid of ten thousand cells small.
    svg += "<svg" + Attribute("x", Number(l.Left)) + Attribute("y", Number(l.Top)) +
           Attribute("width", Number(l.MapWidth())) + Attribute("height", Number(l.MapHeight())) +
           Attribute("viewBox", "0 0 " + std::to_string(l.Columns) + " " + std::to_string(l.Rows)) +
           Attribute("preserveAspectRatio", "none") + ">";
    for (size_t r = 0; r < map.Rows.size(); ++r)
        for (size_t c = 0; c < map.Columns.size(); ++c) {
            // The cells lie row by row, so with 4 columns row 2, column 1 is cell 9. The map must
            // hold a cell for each pair of row and column.
            const THeatCell& cell = map.Cells[r * map.Columns.size() + c];
            // A cell without a value gets a colour of its own, so that it is not read as a low
            // value.
            const std::string fill =
                cell.Value ? ColourOf(map.Scale, *cell.Value) : kEmptyCellColour.Hex;
            svg += "<rect" + Attribute("x", std::to_string(c)) + Attribute("y", std::to_string(r)) +
                   " width=\"1\" height=\"1\"" + Attribute("fill", fill) +
                   (cell.Marked ? Attribute("class", "mark") : "") + ">" +
                   Element("title", cell.Tip) + "</rect>";
            // The spot lets the cell's tooltip through (pointer-events in CSS).
            if (cell.Spotted)
                svg += Rect(static_cast<double>(c) + 0.3, static_cast<double>(r) + 0.3, 0.4, 0.4,
                            Attribute("class", "spot") + "/>");
        }
    // The inner picture ends here; the labels and the legend are placed in the outer picture's
    // pixels.
    svg += "</svg>" + HeatLabels(map, l, text) + HeatLegend(map, l);
    return svg + "</svg>";
}

namespace {

TFrame LineFrame(const std::vector<TLinePoint>& points, std::optional<double> reference) {
    TFrame f;
    // The points must be in order of X and there must be at least one, which LineChartSvg checks
    // before it calls.
    f.XLow = points.front().X;
    f.XHigh = points.back().X;
    // The range starts inside out, so the first value found sets both ends, and a range still
    // inside out afterwards means that no value was there.
    f.YLow = std::numeric_limits<double>::max();
    f.YHigh = std::numeric_limits<double>::lowest();
    const auto include = [&f](std::optional<double> y) {
        if (!y) return;
        f.YLow = std::min(f.YLow, *y);
        f.YHigh = std::max(f.YHigh, *y);
    };
    for (const TLinePoint& p : points) {
        include(p.Value);
        include(p.Low);
        include(p.High);
        include(p.Exact);
    }
    include(reference);
    if (f.YLow > f.YHigh) f.YLow = f.YHigh = 0;
    // Values from 2 to 7 get a margin of 0.4 and an axis from 1.6 to 7.4. Equal values get none,
    // and Spread below opens the range by 1 on each side, as it does in x for a single point.
    const double margin = (f.YHigh - f.YLow) * 0.08;
    f.YLow -= margin;
    f.YHigh += margin;
    Spread(f.XLow, f.XHigh);
    Spread(f.YLow, f.YHigh);
    return f;
}

std::string BandPolygon(const std::vector<TLinePoint>& points, const TFrame& f) {
    std::string upper, lower;
    for (const TLinePoint& p : points)
        if (p.Low && p.High) {
            upper += Number(f.X(p.X)) + "," + Number(f.Y(*p.High)) + " ";
            // The lower bounds are put in front, so they run from right to left: upper points at x
            // 1, 2, 3 are followed by lower ones at 3, 2, 1, and the outline closes without
            // crossing itself. A point lacking either bound is left out.
            lower.insert(0, Number(f.X(p.X)) + "," + Number(f.Y(*p.Low)) + " ");
        }
    if (upper.empty()) return "";
    return "<polygon" + Attribute("points", upper + lower) + Attribute("class", "band") + "/>";
}

bool AnyExact(const std::vector<TLinePoint>& points) {
    return std::any_of(points.begin(), points.end(),
                       [](const TLinePoint& p) { return p.Exact.has_value(); });
}

// About how wide 11px sans-serif writes `text`, to lay a legend out in a row
// without measuring it: a little wide, so that entries never overlap.
double TextWidth(const std::string& text) {
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so an
        // accented letter of two bytes counts once. Ten characters come to 62 pixels.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    return 6.2 * static_cast<double>(characters);
}

// The legend's row under the title: a sample of each line and mark, and its
// words.
std::string LineLegendRow(const TFrame& f, const TLineLegend& legend) {
    // Fits between the title at 18 and the plot, whose top LineChartSvg moves from 30 to 48 when
    // this row is drawn.
    const double y = 36;
    double x = f.Left;
    std::string svg = "<g class=\"legend\">";
    const auto entry = [&](const std::string& sample, const std::string& caption) {
        svg += sample + Text(x + 22, y + 4, caption, "start");
        // A caption of ten characters moves x by 22 + 62 + 14 = 98. Each call below builds its
        // sample from x before the lambda advances it, so the order of the calls is the order in
        // the row.
        x += 22 + TextWidth(caption) + 14;
    };
    entry(Line(x, y, x + 16, y,
               Attribute("stroke", kBalanceColour.Hex) + Attribute("class", "curve")) +
              Circle(x + 8, y, 3, ""),
          legend.Estimate);
    entry(Rect(x, y - 5, 16, 10, Attribute("class", "band") + "/>"), legend.Band);
    entry(
        Line(x, y, x + 16, y, Attribute("stroke", kTextColour.Hex) + Attribute("class", "exact")) +
            Circle(x + 8, y, 2, Attribute("class", "exact")),
        legend.Exact);
    entry(Circle(x + 8, y, 3, Attribute("class", "exact out")), legend.ExactOutside);
    return svg + "</g>";
}

// The exact values as a dashed line, each with its mark: the ones outside
// the band stand out.
std::string ExactLine(const std::vector<TLinePoint>& points, const TFrame& f) {
    std::string line, marks;
    for (const TLinePoint& p : points) {
        if (!p.Exact) continue;
        // Points without an exact value are skipped and the line joins their neighbours directly.
        line += Number(f.X(p.X)) + "," + Number(f.Y(*p.Exact)) + " ";
        // The marks are collected apart and follow the line, so their fill covers it. A value
        // outside carries both classes, and the style sheet's rule for "out" comes later and wins.
        marks += Circle(f.X(p.X), f.Y(*p.Exact), p.ExactOutside ? 3 : 2,
                        Attribute("class", p.ExactOutside ? "exact out" : "exact"), p.Tip);
    }
    return "<polyline" + Attribute("points", line) + Attribute("stroke", kTextColour.Hex) +
           Attribute("class", "exact") + "/>" + marks;
}

} // namespace

std::string LineChartSvg(const std::vector<TLinePoint>& points, const TChartText& text,
                         std::optional<double> reference, const std::string& referenceCaption,
                         const TLineLegend& legend) {
    // An empty string and not an empty picture; it also protects LineFrame, which reads the first
    // and last point.
    if (points.empty()) return "";
    TFrame f = LineFrame(points, reference);
    const bool exact = AnyExact(points);
    // Room for the legend's row under the title, the plot as high as without.
    if (exact) {
        // Top and Height grow by the same amount, so the plot keeps its 216 pixels. This must come
        // before SvgOpen and Axes, which already use the new values.
        f.Top += 18;
        f.Height += 18;
    }
    std::string svg = SvgOpen(f.Width, f.Height, text.Title) + Axes(f, text, 1, 1e-6);
    if (exact) svg += LineLegendRow(f, legend);
    // The band goes under the reference line, the curve and the dots.
    svg += BandPolygon(points, f);
    if (reference)
        svg += "<g>" + Element("title", referenceCaption) +
               Line(f.Left, f.Y(*reference), f.Left + f.PlotWidth(), f.Y(*reference),
                    Attribute("class", "reference")) +
               "</g>";
    std::string line, dots;
    for (const TLinePoint& p : points) {
        // A point without an estimate gets no dot, though its band and exact value may still be
        // drawn.
        if (!p.Value) continue;
        line += Number(f.X(p.X)) + "," + Number(f.Y(*p.Value)) + " ";
        dots += Circle(f.X(p.X), f.Y(*p.Value), 3, "", p.Tip);
    }
    // The dots come after the line, so they lie on top of it and their tooltips can be reached.
    svg += "<polyline" + Attribute("points", line) + Attribute("stroke", kBalanceColour.Hex) +
           Attribute("class", "curve") + "/>" + dots;
    if (exact) svg += ExactLine(points, f);
    return svg + "</svg>";
}

} // namespace terzine
