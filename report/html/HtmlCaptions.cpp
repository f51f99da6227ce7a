/*
 * Builds the English words of the HTML pages from one constant table laid out in the order of the
 * caption enumeration, so a caption's numeric value is its index in the table. Names of run
 * figures and game ends come from tables shared with other code instead of being spelled again
 * here. One caption ends in a number, which is added once the table has been copied into the
 * object handed to the caller.
 */
#include "report/html/HtmlCaptions.h"

#include "core/GameEnd.h"
#include "core/RunFigures.h"
#include "report/NumberText.h"
#include "report/StudyFigures.h"

#include <iterator>

namespace terzine {

namespace {

// Position alone ties a string to its caption, so an entry added, removed or moved here needs the
// same change in THtmlCaption. Two entries swapped would still compile and put the wrong words on
// a page.
constexpr const char* kEnglish[] = {
    "en",
    "Study",
    "Sweep",
    "Single run",
    "Exact figures",
    "PARTIAL: interrupted; the figures cover only the games played",
    "Manifest",
    "Program",
    "Command line",
    "Seed",
    "Generator",
    "Settings",
    "Method",
    "Most spins per game",
    "Games",
    "Shard",
    "Shards",
    "Grid",
    InfoOf(TRunFigure::Spins).Words,
    "Spin file",
    "Stops ignored",
    "Game",
    "Timing",
    "The only part of this page that depends on the machine.",
    "Elapsed seconds",
    "Threads",
    "Spins per second",
    "Headline",
    "End",
    "Share",
    "Estimate",
    "95% interval",
    "Exact",
    "No exact answer",
    kEnglishEndCaptions[TGameEnd::Won],
    kEnglishEndCaptions[TGameEnd::Lost],
    kEnglishEndCaptions[TGameEnd::WonAndLost],
    kEnglishEndCaptions[TGameEnd::Unfinished],
    "Mean net per game",
    "Cost of the amount staked",
    "Wheel's edge",
    "Histograms",
    "Final balance",
    InfoOf(TRunFigure::LowestBalance).Words,
    "Spins to the end of won games",
    "Spins to the end of lost games",
    InfoOf(TRunFigure::HighestStake).Words,
    "games",
    "Balance of the first games",
    "Each game replayed from its own stream; green: won, red: lost, grey: unfinished.",
    InfoOf(TRunFigure::Balance).Words,
    "Spin",
    "Stake",
    "Stop win",
    "Stop loss",
    "Charts",
    "Every cell",
    "Cell",
    "Won %",
    "Lost %",
    "Cost %",
    "5th percentile of the lowest balance",
    "Mean spins",
    "Cost interval excludes the wheel's ", // and its edge, written from the constant
    "yes",
    "no",
    "Figures",
    "Probability",
    "Exact distribution of the final balance",
    "No games were played: these are the exact figures of the automatic method, with no "
    "estimate and no interval.",
    "PARTIAL: interrupted; the cells not solved have no figures",
    "Exact value outside the estimate's 95% interval",
};
// The array takes its size from its entries, which lets this catch a missing or extra one. It
// cannot notice a wrong order.
static_assert(std::size(kEnglish) == kHtmlCaptionCount, "one English caption for every caption");

} // namespace

THtmlCaptions EnglishHtmlCaptions() {
    THtmlCaptions captions;
    for (size_t i = 0; i < kHtmlCaptionCount; ++i)
        captions.Text[i] = kEnglish[i];
    // The table's text ends in a space, so the figure follows it directly. This has to come after
    // the loop, whose assignment would overwrite it.
    captions[THtmlCaption::CostExcludes] +=
        WheelCostText(FigureDecimals(TFigure::WheelEdge, TFigureOutput::Report));
    return captions;
}

} // namespace terzine
