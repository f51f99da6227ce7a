#include "study/Sweep.h"

#include "study/SweepReport.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace terzine {

namespace {

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// A sweep of 2^64 - 1 games a cell overflows the counts of a progress bar;
// they stop at the largest value instead.
uint64_t SaturatedProduct(uint64_t a, uint64_t b) {
    return b && a > kMax64 / b ? kMax64 : a * b;
}
uint64_t SaturatedSum(uint64_t a, uint64_t b) {
    return a > kMax64 - b ? kMax64 : a + b;
}

uint64_t SpinsOf(const TStudySummary& summary) {
    return summary.TotalSpins > static_cast<TBigInt>(kMax64)
               ? kMax64
               : static_cast<uint64_t>(summary.TotalSpins);
}

// Turns each cell's progress into the progress of the whole sweep, no more
// than ten times a second.
class TSweepProgress {
  public:
    TSweepProgress(const TSweepConfig& config,
                   const std::function<void(const TStudyProgress&)>& report)
        : GamesPerCell(CellConfig(config, 0).Games),
          Total(SaturatedProduct(config.Grid.Cells(), GamesPerCell)), Report(report) {}

    void OnCellProgress(const TStudyProgress& cell) {
        Show(SaturatedSum(GamesBefore, cell.GamesDone), SaturatedSum(SpinsBefore, cell.Spins),
             false);
    }

    void OnCellDone(const TStudySummary& summary) {
        GamesBefore = SaturatedSum(GamesBefore, GamesPerCell);
        SpinsBefore = SaturatedSum(SpinsBefore, SpinsOf(summary));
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
        if (onlyWhenDue && now - LastShown < std::chrono::milliseconds(100)) return;
        LastShown = now;
        Report(TStudyProgress{games, Total, spins, now - Start});
    }

    const uint64_t GamesPerCell;
    const uint64_t Total;
    const std::function<void(const TStudyProgress&)>& Report;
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

TStudyConfig CellConfig(const TSweepConfig& config, uint64_t cell) {
    TStudyConfig study = config.Study;
    study.Settings = config.Grid.CellSettings(cell);
    return config.Shard ? ShardConfig(study, *config.Shard) : study;
}

TSweepCell SummarizeCell(const TSweepConfig& config, uint64_t cell, const TStudyOutcome& outcome) {
    TSweepCell result;
    result.Index = cell;
    result.Config = CellConfig(config, cell);
    result.Summary = Summarize(result.Config, outcome);
    result.Summary.Shard = config.Shard;
    result.MeanNet = MeanNetInterval(outcome.Stats);
    return result;
}

TSweepOutcome RunSweep(const TSweepConfig& config, const std::atomic<bool>& stop,
                       const TSweepCallbacks& sweepCallbacks) {
    TSweepOutcome sweep;
    TSweepProgress progress(config, sweepCallbacks.OnProgress);
    TStudyCallbacks callbacks;
    if (sweepCallbacks.OnProgress)
        callbacks.OnProgress = [&progress](const TStudyProgress& p) { progress.OnCellProgress(p); };
    callbacks.OnGame = sweepCallbacks.OnGame;
    for (uint64_t cell = 0; cell < config.Grid.Cells() && !sweep.Interrupted; ++cell) {
        const TStudyOutcome outcome = RunStudy(CellConfig(config, cell), stop, callbacks);
        sweep.Interrupted = outcome.Interrupted || stop.load();
        // A study reports even no games, saying it was interrupted.
        if (outcome.GamesDone == 0 && sweep.Interrupted && !IsStudy(config)) break;
        if (sweepCallbacks.OnCell) sweepCallbacks.OnCell(cell, outcome);
        sweep.Cells.push_back(SummarizeCell(config, cell, outcome));
        progress.OnCellDone(sweep.Cells.back().Summary);
    }
    sweep.Elapsed = progress.Elapsed();
    return sweep;
}

TPartialHeader PartialHeader(const TSweepConfig& config, std::vector<TPartialCell> cells,
                             std::chrono::steady_clock::duration elapsed) {
    const TStudyConfig& study = config.Study;
    TPartialHeader header;
    header.Study = {IsStudy(config) ? "study" : "sweep", study.Games, study.MaxSpins, study.Seed,
                    study.Method, IsStudy(config) ? "" : SweepGridJson(config.Grid).dump()};
    header.Shard = config.Shard.value_or(TShard{0, 1, {0, study.Games}});
    header.Threads = study.Threads;
    header.Seconds = std::chrono::duration<double>(elapsed).count();
    header.Cells = std::move(cells);
    return header;
}

TSweepConfig MergedSweepConfig(const TMergedPartials& merged) {
    const std::string& path = merged.Shards.front().Path;
    TSweepConfig config;
    config.Study.Games = merged.Study.Games;
    config.Study.MaxSpins = merged.Study.MaxSpins;
    config.Study.Seed = merged.Study.Seed;
    config.Study.Method = merged.Study.Method;
    config.Study.Threads = merged.Threads;
    if (merged.Study.Command == "study") {
        config.Grid = TSweepGrid(merged.Settings.front(), {});
    } else {
        try {
            config.Grid = SweepGridFromJson(nlohmann::json::parse(merged.Study.Grid));
        } catch (const std::exception& e) {
            throw TPartialError(path + ": damaged partial file (grid: " + e.what() + ")");
        }
    }
    bool same = merged.Settings.size() == config.Grid.Cells();
    for (uint64_t cell = 0; same && cell < merged.Settings.size(); ++cell)
        same = merged.Settings[cell] == config.Grid.CellSettings(cell);
    if (!same)
        throw TPartialError(path + ": damaged partial file (the cells are not those of the grid)");
    config.Study.Settings = config.Grid.Base();
    return config;
}

TSweepOutcome MergedSweepOutcome(const TSweepConfig& config, const TMergedPartials& merged) {
    TSweepOutcome sweep;
    for (uint64_t cell = 0; cell < merged.Cells.size(); ++cell)
        sweep.Cells.push_back(SummarizeCell(config, cell, merged.Cells[cell]));
    if (!merged.Cells.empty()) sweep.Elapsed = merged.Cells.front().Elapsed;
    return sweep;
}

} // namespace terzine
