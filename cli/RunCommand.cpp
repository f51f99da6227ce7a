#include "cli/RunCommand.h"

#include "core/TextFile.h"
#include "study/ExactReport.h"
#include "study/StudyCsv.h"
#include "study/SweepReport.h"

#include <memory>
#include <vector>

namespace terzine {

namespace {

// The CSV of a study, a row per game written as the games end, or of a
// sweep, a row per cell once every cell is played. Opened once the input has
// passed every check, so bad input never leaves a file behind, and before
// any game, so a CSV that cannot be written fails at once.
class TRunCsv {
  public:
    TRunCsv(const TSweepConfig& config, const std::optional<std::string>& path) {
        if (!path) return;
        if (IsStudy(config))
            Games = std::make_unique<TStudyCsvFile>(*path);
        else
            Cells = std::make_unique<TOutputFile>(*path);
    }

    // Where the rows of the games go, if anywhere.
    TStudyCsvFile* GameRows() { return Games.get(); }

    std::function<void(const TGameResult&)> OnGame() {
        if (!Games) return {};
        return [rows = Games.get()](const TGameResult& game) { rows->WriteRow(game); };
    }

    bool ToStandardOutput() const {
        return Games ? Games->ToStandardOutput() : Cells && Cells->ToStandardOutput();
    }

    // The rows of an interrupted study are exactly the games of its report,
    // so they are kept too.
    void Commit(const TSweepOutcome& outcome) {
        if (Games) Games->Commit();
        if (!Cells) return;
        Cells->Write(SweepCsv(outcome));
        Cells->Commit();
    }

  private:
    std::unique_ptr<TStudyCsvFile> Games;
    std::unique_ptr<TOutputFile> Cells;
};

// The report, on standard error when the CSV rows take standard output, so
// the two never mix.
void WriteRun(const TSweepConfig& config, const TSweepOutcome& outcome, bool json, TRunCsv& csv) {
    WriteStudyReport(RunReport(config, outcome, json), csv.ToStandardOutput());
    csv.Commit(outcome);
}

TSweepOutcome Play(const TSweepConfig& config, bool quiet, TSweepCallbacks callbacks,
                   bool& interrupted) {
    return PlayInTerminal(quiet, interrupted, [&](const std::atomic<bool>& stop, auto onProgress) {
        callbacks.OnProgress = std::move(onProgress);
        return RunSweep(config, stop, callbacks);
    });
}

// Each cell's exact answer once the games are played. After a Ctrl+C, here
// or during the games, the cells left say "interrupted".
void AddExactAnswers(TSweepOutcome& outcome, bool& interrupted) {
    TInterruptGuard interrupt;
    for (TSweepCell& cell : outcome.Cells) {
        interrupted = interrupted || interrupt.Flag().load();
        cell.Exact = interrupted ? TExactBeside{std::nullopt, "interrupted"}
                                 : ExactBeside(cell.Config, interrupt.Flag());
    }
    interrupted = interrupted || interrupt.Flag().load();
}

int PlayReport(const TSweepConfig& config, const TStudyOptions& o) {
    TRunCsv csv(config, o.CsvPath);
    TSweepCallbacks callbacks;
    callbacks.OnGame = csv.OnGame();
    bool interrupted = false;
    TSweepOutcome outcome = Play(config, o.Quiet, callbacks, interrupted);
    if (o.Exact) AddExactAnswers(outcome, interrupted);
    WriteRun(config, outcome, o.Json, csv);
    return interrupted ? kExitInterrupted : 0;
}

// Every cell's exact figures over the shard, and a study's rows, instead of
// a report. A partial file stands for its whole shard, so an interrupted
// shard writes none: merged, it would pass for complete.
int PlayPartial(const TSweepConfig& config, const TStudyOptions& o) {
    TOutputFile out(*o.PartialPath);
    TPartialRowSpool rows;
    std::vector<TPartialCell> cells;
    TSweepCallbacks callbacks;
    callbacks.OnCell = [&cells, &config](uint64_t cell, const TStudyOutcome& outcome) {
        cells.push_back({config.Grid.CellSettings(cell), outcome.Stats});
    };
    if (IsStudy(config)) callbacks.OnGame = [&rows](const TGameResult& game) { rows.Write(game); };
    bool interrupted = false;
    const TSweepOutcome outcome = Play(config, o.Quiet, callbacks, interrupted);
    if (interrupted || outcome.Interrupted) return FailInterruptedPartial(out.Name());
    WritePartial(out, PartialHeader(config, std::move(cells), outcome.Elapsed),
                 IsStudy(config) ? &rows : nullptr);
    return 0;
}

} // namespace

int PlayRun(const TSweepConfig& config, const TStudyOptions& options) {
    return options.PartialPath ? PlayPartial(config, options) : PlayReport(config, options);
}

void WriteMergedRun(const TMergedPartials& merged, bool json,
                    const std::optional<std::string>& csvPath) {
    const TSweepConfig config = MergedSweepConfig(merged);
    const TSweepOutcome outcome = MergedSweepOutcome(config, merged);
    // Opened before the report is written, so an unwritable CSV fails first.
    TRunCsv csv(config, csvPath);
    if (TStudyCsvFile* rows = csv.GameRows())
        for (const TPartialFile& shard : merged.Shards)
            ForEachPartialGame(shard, [rows](const TGameResult& game) { rows->WriteRow(game); });
    WriteRun(config, outcome, json, csv);
}

} // namespace terzine
