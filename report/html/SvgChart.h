#pragma once

// The charts of the HTML reports as inline SVG: plain numbers in, markup
// out, every text escaped. Each mark that carries a figure has a <title>,
// which browsers show as its tooltip.

#include "core/ColourScale.h"
#include "core/GameEnd.h"
#include "input/ChartScale.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace terzine {

// The words a chart shows, already in the page's language.
struct TChartText {
    std::string Title;
    std::string XCaption;
    std::string YCaption;
};

// One bar over the values Low..High of the horizontal axis.
struct TSvgBar {
    double Low = 0;
    double High = 0;
    double Height = 0;
    std::string Tip;
};

// Bars over a value axis; with `signColours` the bars below zero are drawn
// as losses and the others as gains.
std::string BarChartSvg(const std::vector<TSvgBar>& bars, const TChartText& text, bool signColours);

// The stop levels drawn across a balance chart, with their words.
struct TStopLines {
    int64_t StopWin = 0;
    int64_t StopLoss = 0;
    std::string WinCaption;
    std::string LossCaption;
};

// One game's balance, by chart column, with its tooltip.
struct TSvgPath {
    const std::vector<TChartColumn>* Columns = nullptr;
    int64_t Spins = 0;
    // For its colour.
    TGameEnd End = TGameEnd::Unfinished;
    std::string Tip;
};

// A game's balance as the window's balance chart draws it: the curve (the
// lowest and highest balance of every column where a column holds several
// spins), the stop levels, and the stake of every attacked spin in the
// lower part of the plot.
std::string BalanceChartSvg(const TSvgPath& path, const TStopLines& stops, const TChartText& text,
                            const std::string& stakeCaption);

// Several games as thin lines on one chart, with the stop levels.
std::string PathsChartSvg(const std::vector<TSvgPath>& paths, const TStopLines& stops,
                          const TChartText& text);

struct THeatCell {
    std::optional<double> Value;
    std::string Tip;
    // Drawn with an outline.
    bool Marked = false;
    // Drawn with a spot in its middle.
    bool Spotted = false;
};

// Cells row by row: Rows.size() rows of Columns.size() cells each.
struct THeatMap {
    std::vector<std::string> Rows;
    std::vector<std::string> Columns;
    std::vector<THeatCell> Cells;
    TColourScale Scale;
    // How the legend writes a value.
    int Decimals = 2;
    std::string Unit;
    // What a marked cell's outline means; empty when none is marked.
    std::string MarkCaption;
    // What a spotted cell's spot means; empty when none is spotted.
    std::string SpotCaption;
};

std::string HeatMapSvg(const THeatMap& map, const TChartText& text);

struct TLinePoint {
    double X = 0;
    std::optional<double> Value;
    std::optional<double> Low, High;
    std::string Tip;
    // The exact value beside the estimate, and whether it lies outside the
    // band.
    std::optional<double> Exact;
    bool ExactOutside = false;
};

// The words of a line chart's legend, which it draws when a point has an
// exact value.
struct TLineLegend {
    std::string Estimate;
    std::string Band;
    std::string Exact;
    std::string ExactOutside;
};

// A line through the points with their 95% band shaded, the exact values as
// a dashed line, and an optional reference level drawn across.
std::string LineChartSvg(const std::vector<TLinePoint>& points, const TChartText& text,
                         std::optional<double> reference = std::nullopt,
                         const std::string& referenceCaption = "", const TLineLegend& legend = {});

} // namespace terzine
