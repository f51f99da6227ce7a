/*
 * Plays one study for each cell of a settings grid, in order, and summarizes each outcome.
 * CellConfig gives a cell its settings and, for a shard, its range of games; RunSweep passes that
 * to RunStudy and SummarizeCell derives the figures. TSweepProgress adds the finished cells'
 * counts to those of the running one. StudySweep wraps a single study so that it takes the same
 * path, and a stop ends the loop after the current cell.
 */
#include "study/Sweep.h"

#include "core/Saturating.h"

#include <limits>

namespace terzine {

namespace {

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// The exact total is wider than the 64-bit progress counters, so it is capped here rather than
// wrapped.
uint64_t SpinsOf(const TStudySummary& summary) {
    return summary.TotalSpins > static_cast<TBigInt>(kMax64)
               ? kMax64
               : static_cast<uint64_t>(summary.TotalSpins);
}

// Turns each cell's progress into the progress of the whole sweep, no more
// than ten times a second.
class TSweepProgress {
  public:
    // The cells differ only in settings, so cell 0 gives the games of each. A shard of 100 games
    // over 6 cells makes a total of 600. The callback is held by reference and must outlive this
    // object.
    TSweepProgress(const TSweepConfig& config,
                   const std::function<void(const TStudyProgress&)>& report)
        : GamesPerCell(CellConfig(config, 0).Games),
          Total(SaturatingProduct(config.Grid.Cells(), GamesPerCell)), Report(report) {}

    void OnCellProgress(const TStudyProgress& cell) {
        Show(SaturatingAdd(GamesBefore, cell.GamesDone), SaturatingAdd(SpinsBefore, cell.Spins),
             false);
    }

    void OnCellDone(const TStudySummary& summary) {
        GamesBefore = SaturatingAdd(GamesBefore, GamesPerCell);
        SpinsBefore = SaturatingAdd(SpinsBefore, SpinsOf(summary));
        // Cells shorter than the study's own interval would never be shown.
        Show(GamesBefore, SpinsBefore, true);
    }

    std::chrono::steady_clock::duration Elapsed() const {
        return std::chrono::steady_clock::now() - Start;
    }

  private:
    void Show(uint64_t games, uint64_t spins, bool onlyWhenDue) {
        if (!Report) return;
        const auto now = std::chrono::steady_clock::now();
        // Only reports at the end of a cell are held back. Reports from within a cell pass at the
        // study's own pace, but still reset LastShown, so the end of a cell right after one is
        // skipped.
        if (onlyWhenDue && now - LastShown < std::chrono::milliseconds(100)) return;
        LastShown = now;
        Report(TStudyProgress{games, Total, spins, now - Start});
    }

    const uint64_t GamesPerCell;
    const uint64_t Total;
    const std::function<void(const TStudyProgress&)>& Report;
    // Must stay declared before LastShown, which is initialized from it.
    const std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point LastShown = Start;
    uint64_t GamesBefore = 0;
    uint64_t SpinsBefore = 0;
};

} // namespace

TSweepConfig StudySweep(const TStudyConfig& study, std::optional<TShard> shard) {
    TSweepConfig config;
    config.Study = study;
    config.Grid = TSweepGrid(study.Settings, {});
    config.Shard = std::move(shard);
    return config;
}

// The shard's range excludes End: First 300 and End 400 play 100 games from game 300. FirstGame is
// replaced, not added to, so the range is numbered in the whole study.
TStudyConfig ShardConfig(TStudyConfig whole, const TShard& shard) {
    whole.FirstGame = shard.Games.First;
    whole.Games = shard.Games.End - shard.Games.First;
    return whole;
}

TStudyConfig CellConfig(const TSweepConfig& config, uint64_t cell) {
    TStudyConfig study = config.Study;
    study.Settings = config.Grid.CellSettings(cell);
    return config.Shard ? ShardConfig(study, *config.Shard) : study;
}

// Summarize does not know about shards, so the shard is set afterwards. The interval of the mean
// net result needs the raw sums and is taken from the outcome while they are at hand.
TSweepCell SummarizeCell(const TSweepConfig& config, uint64_t cell, const TStudyOutcome& outcome) {
    TSweepCell result;
    result.Index = cell;
    result.Config = CellConfig(config, cell);
    result.Summary = Summarize(result.Config, outcome);
    result.Summary.Shard = config.Shard;
    result.MeanNet = MeanNetInterval(outcome.Stats);
    return result;
}

namespace {

// The cell's games so far, kept by a checkpoint; none when it kept none.
TStudyStats CellDone(const std::optional<TSweepStart>& start, uint64_t cell) {
    // A checkpoint may hold fewer cells than the grid; those beyond it start from empty figures.
    return start && cell < start->Cells.size() ? start->Cells[cell] : TStudyStats{};
}

uint64_t GamesOf(const TSweepStart& start) {
    uint64_t games = 0;
    for (const TStudyStats& cell : start.Cells) games = SaturatingAdd(games, cell.Games);
    return games;
}

} // namespace

// A cell that was interrupted after some games is still reported and kept, so the last entry of
// Cells can be partial.
TSweepOutcome RunSweep(const TSweepConfig& config, const std::atomic<bool>& stop,
                       const TSweepCallbacks& sweepCallbacks, std::optional<TSweepStart> start) {
    TSweepOutcome sweep;
    if (start) sweep.ResumedFromGames = GamesOf(*start);
    TSweepProgress progress(config, sweepCallbacks.OnProgress);
    TStudyCallbacks callbacks;
    if (sweepCallbacks.OnProgress)
        callbacks.OnProgress = [&progress](const TStudyProgress& p) { progress.OnCellProgress(p); };
    callbacks.OnGame = sweepCallbacks.OnGame;
    callbacks.OnWorkerStart = sweepCallbacks.OnWorkerStart;
    for (uint64_t cell = 0; cell < config.Grid.Cells() && !sweep.Interrupted; ++cell) {
        // Set anew for each cell, because the callback carries the cell number by value.
        if (sweepCallbacks.OnGathered)
            callbacks.OnGathered = [&sweepCallbacks, cell](const TStudyStats& stats) {
                sweepCallbacks.OnGathered(cell, stats);
            };
        const TStudyOutcome outcome = RunStudy(CellConfig(config, cell), stop, callbacks, CellDone(start, cell));
        // Reading the flag as well keeps the next cell from starting when the stop came too late
        // to interrupt this one.
        sweep.Interrupted = outcome.Interrupted || stop.load();
        // A study reports even no games, saying it was interrupted.
        if (outcome.GamesDone == 0 && sweep.Interrupted && !IsStudy(config)) break;
        if (sweepCallbacks.OnCell) sweepCallbacks.OnCell(cell, outcome);
        sweep.Cells.push_back(SummarizeCell(config, cell, outcome));
        if (IsStudy(config)) sweep.Cells.back().Summary.ResumedFromGames = sweep.ResumedFromGames;
        progress.OnCellDone(sweep.Cells.back().Summary);
    }
    // Time spent before the checkpoint counts here, while the progress reports measure from this
    // run's start.
    sweep.Elapsed = progress.Elapsed() + (start ? start->Elapsed : std::chrono::steady_clock::duration{});
    return sweep;
}

} // namespace terzine
