#include "cli/RunCommand.h"

#include "cli/Terminal.h"

#include "core/TextFile.h"
#include "report/ExactReport.h"
#include "report/SweepReport.h"
#include "report/html/HtmlPage.h"
#include "runfiles/StudyCsv.h"
#include "settings/SettingsOutput.h"

#include <algorithm>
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

// The HTML page of a study or a sweep, opened, like the CSV, before any
// game. A study's page gathers the histograms of its games as they end and
// replays its first games once they are all played.
class TRunHtml {
  public:
    TRunHtml(const TSweepConfig& config, const std::optional<std::string>& path, THtmlSource source)
        : Source(std::move(source)), Study(IsStudy(config)) {
        if (path) Page = std::make_unique<TOutputFile>(*path);
    }

    bool Wanted() const { return Page != nullptr; }
    bool ToStandardOutput() const { return Page && Page->ToStandardOutput(); }

    void AddGame(const TGameResult& game) {
        if (Page && Study) Charts.Histograms.Add(game);
    }

    void Commit(const TSweepConfig& config, const TSweepOutcome& outcome) {
        if (!Page) return;
        if (Study) {
            const TSweepCell& cell = outcome.Cells.front();
            Charts.Paths = ReplayFirstGames(cell.Config, cell.Summary.Games);
        }
        Page->Write(RunHtmlReport(config, outcome, Charts, Source));
        Page->Commit();
    }

  private:
    THtmlSource Source;
    const bool Study;
    std::unique_ptr<TOutputFile> Page;
    TStudyCharts Charts;
};

// Every game to the CSV's rows and to the page's histograms, when wanted.
std::function<void(const TGameResult&)> OnEveryGame(TRunCsv& csv, TRunHtml& html) {
    std::function<void(const TGameResult&)> rows = csv.OnGame();
    if (!html.Wanted()) return rows;
    return [rows, &html](const TGameResult& game) {
        if (rows) rows(game);
        html.AddGame(game);
    };
}

// The report, on standard error when the CSV rows or the page take standard
// output, so that they never mix.
void WriteRun(const TSweepConfig& config, const TSweepOutcome& outcome, bool json, TRunCsv& csv, TRunHtml& html) {
    WriteStudyReport(RunReport(config, outcome, json), csv.ToStandardOutput() || html.ToStandardOutput());
    csv.Commit(outcome);
    html.Commit(config, outcome);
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
                                 : ExactBeside(cell.Config.Settings, cell.Config.MaxSpins, cell.Config.Method, interrupt.Flag());
    }
    interrupted = interrupted || interrupt.Flag().load();
}

int PlayReport(const TSweepConfig& config, const TStudyOptions& o) {
    TRunCsv csv(config, o.CsvPath);
    TRunHtml html(config, o.HtmlPath, {o.HtmlPath ? ReproducingCommand(config, o.Exact, *o.HtmlPath) : "", {}});
    TSweepCallbacks callbacks;
    callbacks.OnGame = OnEveryGame(csv, html);
    bool interrupted = false;
    TSweepOutcome outcome = Play(config, o.Quiet, callbacks, interrupted);
    if (o.Exact) AddExactAnswers(outcome, interrupted);
    WriteRun(config, outcome, o.Json, csv, html);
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

namespace {

THtmlSource MergeSource(const TMergedPartials& merged, const TMergeOptions& o) {
    THtmlSource source;
    if (!o.HtmlPath) return source;
    source.CommandLine = MergeReproducingCommand(o.Paths, *o.HtmlPath);
    for (const TPartialFile& shard : merged.Shards) source.Shards.emplace_back(shard.Path, shard.Header.Shard);
    return source;
}

} // namespace

void WriteMergedRun(const TMergedPartials& merged, const TMergeOptions& o) {
    const TSweepConfig config = MergedSweepConfig(merged);
    const TSweepOutcome outcome = MergedSweepOutcome(config, merged);
    // Opened before the report is written, so an unwritable output fails first.
    TRunCsv csv(config, o.CsvPath);
    TRunHtml html(config, o.HtmlPath, MergeSource(merged, o));
    const std::function<void(const TGameResult&)> onGame = OnEveryGame(csv, html);
    if (onGame && IsStudy(config))
        for (const TPartialFile& shard : merged.Shards) ForEachPartialGame(shard, onGame);
    WriteRun(config, outcome, o.Json, csv, html);
}


} // namespace terzine
