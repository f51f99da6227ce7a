#pragma once

// The words of the HTML pages, one per caption, English unless a caller
// gives its own (the window writes its pages in its language), and what a
// page's manifest says of how it was made.

#include "study/Shard.h"

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace terzine {

enum class THtmlCaption {
    Language,
    StudyTitle,
    SweepTitle,
    RunTitle,
    ExactTitle,
    Partial,
    Manifest,
    Program,
    CommandLine,
    Seed,
    Generator,
    Settings,
    Method,
    MaxSpins,
    Games,
    Shard,
    Shards,
    Grid,
    Spins,
    SpinFile,
    IgnoreStops,
    Game,
    Timing,
    TimingNote,
    Elapsed,
    Threads,
    SpinsPerSecond,
    Headline,
    End,
    Share,
    Estimate,
    Interval,
    Exact,
    ExactNone,
    Won,
    Lost,
    WonAndLost,
    Unfinished,
    MeanNet,
    Cost,
    WheelEdge,
    Histograms,
    FinalBalance,
    LowestBalance,
    WonSpins,
    LostSpins,
    HighestStake,
    GameCount,
    Paths,
    PathsNote,
    Balance,
    Spin,
    Stake,
    StopWin,
    StopLoss,
    Charts,
    Table,
    Cell,
    WonPercent,
    LostPercent,
    CostPercent,
    LowestP5,
    MeanSpins,
    CostExcludes,
    Yes,
    No,
    Figures,
    Probability,
    Distribution,
    ExactOnlyNote,
    ExactPartial,
    ExactOutside,
};

inline constexpr size_t kHtmlCaptionCount = static_cast<size_t>(THtmlCaption::ExactOutside) + 1;

// The page's words, by caption.
struct THtmlCaptions {
    std::array<std::string, kHtmlCaptionCount> Text;

    const std::string& operator[](THtmlCaption caption) const {
        return Text[static_cast<size_t>(caption)];
    }
    std::string& operator[](THtmlCaption caption) { return Text[static_cast<size_t>(caption)]; }
};

// The command line's words: English.
THtmlCaptions EnglishHtmlCaptions();

// What every page's manifest says of how the page was made.
struct THtmlSource {
    // The full command that writes this page again.
    std::string CommandLine;
    // A merge's files with the shard each holds.
    std::vector<std::pair<std::string, TShard>> Shards;
};

} // namespace terzine
