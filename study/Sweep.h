#pragma once

// A sweep: the same games played by one study per cell of a grid of
// settings, so that the cells differ only by their settings and every
// comparison between them is paired.

#include "study/StudyReport.h"
#include "study/SweepGrid.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace terzine {

struct TSweepConfig {
    // Games, spins, seed, method and threads of every cell; its settings are
    // unused, the grid's base stands in for them.
    TStudyConfig Study;
    TSweepGrid Grid;
};

// What `terzine-sim study` with the cell's settings would be given.
TStudyConfig CellConfig(const TSweepConfig& config, uint64_t cell);

// One played cell, summarised as soon as it ends: the full figures of a cell
// take megabytes, and a grid may hold a hundred thousand cells.
struct TSweepCell {
    uint64_t Index = 0;
    TStudyConfig Config;
    TStudySummary Summary;
    // The 95% interval of the mean final balance per game.
    std::optional<TInterval> MeanNet;
};

TSweepCell SummarizeCell(const TSweepConfig& config, uint64_t cell, const TStudyOutcome& outcome);

struct TSweepOutcome {
    // The cells played, in grid order; after an interrupt the last one is
    // partial, and one interrupted before its first game is left out.
    std::vector<TSweepCell> Cells;
    bool Interrupted = false;
    std::chrono::steady_clock::duration Elapsed{};
};

// Plays the cells one after another, each on `config.Study.Threads` threads.
// `onProgress` sees the games of every cell as one count, about ten times a
// second, on the calling thread.
TSweepOutcome RunSweep(const TSweepConfig& config, const std::atomic<bool>& stop,
                       const std::function<void(const TStudyProgress&)>& onProgress = {});

} // namespace terzine
