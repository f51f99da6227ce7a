#pragma once

// A sweep: the same games played by one study per cell of a grid of
// settings, so that the cells differ only by their settings and every
// comparison between them is paired. A study is the sweep of one cell, whose
// grid has no axes: both play, write and read partials, and merge alike.

#include "core/ExactAnswer.h"
#include "study/Shard.h"
#include "study/Study.h"
#include "study/StudySummary.h"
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
    // Set when every cell plays only this shard of its games.
    std::optional<TShard> Shard;
};

// The study `study` (its settings, all of its games) as the sweep of one
// cell, played whole or only `shard`.
// The configuration that plays only `shard` of the study `whole`.
TStudyConfig ShardConfig(TStudyConfig whole, const TShard& shard);

TSweepConfig StudySweep(const TStudyConfig& study, std::optional<TShard> shard = std::nullopt);

// A sweep of no games: each cell gives its exact answer alone, as a sweep
// reports it, whatever the number of cells.
inline bool IsExactOnly(const TSweepConfig& config) {
    return config.Study.Games == 0;
}

// A study rather than a sweep of several settings: its reports and its CSV
// are those of one study, with a row per game.
inline bool IsStudy(const TSweepConfig& config) {
    return config.Grid.Axes().empty() && !IsExactOnly(config);
}

// What `terzine-sim study` with the cell's settings (and shard) would be
// given.
TStudyConfig CellConfig(const TSweepConfig& config, uint64_t cell);

// One played cell, summarised as soon as it ends: the full figures of a cell
// take megabytes, and a grid may hold a hundred thousand cells.
struct TSweepCell {
    uint64_t Index = 0;
    TStudyConfig Config;
    TStudySummary Summary;
    // The 95% interval of the mean final balance per game.
    std::optional<TInterval> MeanNet;
    // The cell's exact answer, when the sweep was asked for it.
    std::optional<TExactBeside> Exact;
};

TSweepCell SummarizeCell(const TSweepConfig& config, uint64_t cell, const TStudyOutcome& outcome);

struct TSweepOutcome {
    // The cells played, in grid order; after an interrupt the last one is
    // partial, and one interrupted before its first game is left out, unless
    // it is a study's only cell.
    std::vector<TSweepCell> Cells;
    bool Interrupted = false;
    std::chrono::steady_clock::duration Elapsed{};
    // Set when the run went on from a checkpoint that held this many games,
    // over every cell.
    std::optional<uint64_t> ResumedFromGames;
};

// What a checkpoint kept of a run: the figures of its first cells in grid
// order, the last of which may be partly played, and the time they took.
struct TSweepStart {
    std::vector<TStudyStats> Cells;
    std::chrono::steady_clock::duration Elapsed{};
};

struct TSweepCallbacks {
    // The games of every cell as one count, about ten times a second, on
    // the calling thread.
    std::function<void(const TStudyProgress&)> OnProgress;
    // Each cell's full figures as it ends, before they are summarised.
    std::function<void(uint64_t cell, const TStudyOutcome&)> OnCell;
    // Every game of every cell, in game order, as RunStudy gives them.
    std::function<void(const TGameResult&)> OnGame;
    // The figures of a cell's games so far, as RunStudy's OnGathered.
    std::function<void(uint64_t cell, const TStudyStats&)> OnGathered;
    // As RunStudy's, on every thread that plays games.
    std::function<void()> OnWorkerStart;
};

// Plays the cells one after another, each on `config.Study.Threads` threads.
// With `start`, the games it holds are not played again, and the outcome is
// that of a run never stopped.
TSweepOutcome RunSweep(const TSweepConfig& config, const std::atomic<bool>& stop,
                       const TSweepCallbacks& callbacks = {},
                       std::optional<TSweepStart> start = std::nullopt);

} // namespace terzine
