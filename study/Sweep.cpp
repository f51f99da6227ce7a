#include "study/Sweep.h"

#include <limits>

namespace terzine {

namespace {

constexpr uint64_t kMax64 = std::numeric_limits<uint64_t>::max();

// A sweep of INT64_MAX games a cell overflows the counts of a progress bar;
// they stop at the largest value instead.
uint64_t SaturatedProduct(uint64_t a, uint64_t b) { return b && a > kMax64 / b ? kMax64 : a * b; }
uint64_t SaturatedSum(uint64_t a, uint64_t b) { return a > kMax64 - b ? kMax64 : a + b; }

uint64_t SpinsOf(const TStudySummary& summary) {
    return summary.TotalSpins > static_cast<TBigInt>(kMax64) ? kMax64 : static_cast<uint64_t>(summary.TotalSpins);
}

// Turns each cell's progress into the progress of the whole sweep, no more
// than ten times a second.
class TSweepProgress {
  public:
    TSweepProgress(const TSweepConfig& config, const std::function<void(const TStudyProgress&)>& report)
        : GamesPerCell(config.Study.Games), Total(SaturatedProduct(config.Grid.Cells(), config.Study.Games)),
          Report(report) {}

    void OnCellProgress(const TStudyProgress& cell) {
        Show(SaturatedSum(GamesBefore, cell.GamesDone), SaturatedSum(SpinsBefore, cell.Spins), false);
    }

    void OnCellDone(const TStudySummary& summary) {
        GamesBefore = SaturatedSum(GamesBefore, GamesPerCell);
        SpinsBefore = SaturatedSum(SpinsBefore, SpinsOf(summary));
        // Cells shorter than the study's own interval would never be shown.
        Show(GamesBefore, SpinsBefore, true);
    }

    std::chrono::steady_clock::duration Elapsed() const { return std::chrono::steady_clock::now() - Start; }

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

TStudyConfig CellConfig(const TSweepConfig& config, uint64_t cell) {
    TStudyConfig study = config.Study;
    study.Settings = config.Grid.CellSettings(cell);
    return study;
}

TSweepCell SummarizeCell(const TSweepConfig& config, uint64_t cell, const TStudyOutcome& outcome) {
    TSweepCell result;
    result.Index = cell;
    result.Config = CellConfig(config, cell);
    result.Summary = Summarize(result.Config, outcome);
    result.MeanNet = MeanNetInterval(outcome.Stats);
    return result;
}

TSweepOutcome RunSweep(const TSweepConfig& config, const std::atomic<bool>& stop,
                       const std::function<void(const TStudyProgress&)>& onProgress) {
    TSweepOutcome sweep;
    TSweepProgress progress(config, onProgress);
    TStudyCallbacks callbacks;
    if (onProgress) callbacks.OnProgress = [&progress](const TStudyProgress& p) { progress.OnCellProgress(p); };
    for (uint64_t cell = 0; cell < config.Grid.Cells() && !sweep.Interrupted; ++cell) {
        const TStudyOutcome outcome = RunStudy(CellConfig(config, cell), stop, callbacks);
        sweep.Interrupted = outcome.Interrupted || stop.load();
        if (outcome.GamesDone == 0 && sweep.Interrupted) break;
        sweep.Cells.push_back(SummarizeCell(config, cell, outcome));
        progress.OnCellDone(sweep.Cells.back().Summary);
    }
    sweep.Elapsed = progress.Elapsed();
    return sweep;
}

} // namespace terzine
