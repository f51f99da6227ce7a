#include "cli/RunCommand.h"

#include "cli/Terminal.h"

#include "core/Saturating.h"
#include "core/TextFile.h"
#include "job/SweepExact.h"
#include "report/ExactReport.h"
#include "report/ReportFormat.h"
#include "report/SweepReport.h"
#include "report/html/HtmlPage.h"
#include "runfiles/Checkpoint.h"
#include "runfiles/StudyCsv.h"
#include "settings/SettingsOutput.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace terzine {

namespace {

// A run's checkpoint, when it has one: what it resumed, and the keeper that
// saves it while the run plays.
struct TRunCheckpoint {
    TCheckpointRun Run;
    std::optional<TCheckpointState> Resumed;
    std::unique_ptr<TCheckpointKeeper> Keeper;

    // The rows kept beside the checkpoint, from where it left them.
    TSpoolFile Rows() const {
        TSpoolFile file{CheckpointRowsPath(Keeper->Path())};
        if (Resumed) {
            file.Keep = Resumed->RowsMark.Bytes;
            file.KeepCrc = Resumed->RowsMark.Crc;
        }
        return file;
    }
    uint64_t RowsBefore() const { return Resumed ? Resumed->Rows : 0; }
};

// The CSV of a study, a row per game written as the games end, or of a
// sweep, a row per cell once every cell is played. Opened once the input has
// passed every check, so bad input never leaves a file behind, and before
// any game, so a CSV that cannot be written fails at once. With a
// checkpoint, a study's rows go beside it first, to be resumed, and into the
// CSV once the study ends.
class TRunCsv {
  public:
    TRunCsv(const TSweepConfig& config, const std::optional<std::string>& path,
            TRunCheckpoint* checkpoint = nullptr)
        : Path(path.value_or("")) {
        if (!path) return;
        if (IsStudy(config) && checkpoint) {
            // The output is checked at once, as without a checkpoint.
            TOutputFile check(*path);
            Kept = std::make_unique<TStudyCsvSpool>(checkpoint->Rows());
            checkpoint->Keeper->KeepRows(
                Kept->Text(), [this, rows = checkpoint->RowsBefore()] { return rows + KeptRows; });
        } else if (IsStudy(config)) {
            Games = std::make_unique<TStudyCsvFile>(*path);
        } else {
            Cells = std::make_unique<TOutputFile>(*path);
        }
    }

    std::function<void(const TGameResult&)> OnGame() {
        if (Kept)
            return [this](const TGameResult& game) {
                Kept->WriteRow(game);
                ++KeptRows;
            };
        if (!Games) return {};
        return [rows = Games.get()](const TGameResult& game) { rows->WriteRow(game); };
    }

    bool ToStandardOutput() const {
        if (Kept) return Path == TOutputFile::kStandardOutput;
        return Games ? Games->ToStandardOutput() : Cells && Cells->ToStandardOutput();
    }

    // The rows of an interrupted study are exactly the games of its report,
    // so they are kept too.
    void Commit(const TSweepOutcome& outcome) {
        if (Kept) Kept->Save(Path);
        if (Games) Games->Commit();
        if (!Cells) return;
        Cells->Write(SweepCsv(outcome));
        Cells->Commit();
    }

  private:
    std::string Path;
    std::unique_ptr<TStudyCsvFile> Games;
    std::unique_ptr<TStudyCsvSpool> Kept;
    uint64_t KeptRows = 0;
    std::unique_ptr<TOutputFile> Cells;
};

// The HTML page of a study or a sweep, opened, like the CSV, before any
// game. A study's page gathers the histograms of its games as they end and
// replays its first games once they are all played.
class TRunHtml {
  public:
    TRunHtml(const TSweepConfig& config, const std::optional<std::string>& path, THtmlSource source,
             TRunCheckpoint* checkpoint = nullptr)
        : Source(std::move(source)), Study(IsStudy(config)) {
        if (path) Page = std::make_unique<TOutputFile>(*path);
        if (!Page || !Study || !checkpoint) return;
        if (checkpoint->Resumed && checkpoint->Resumed->Histograms)
            Charts.Histograms = *checkpoint->Resumed->Histograms;
        checkpoint->Keeper->KeepHistograms(Charts.Histograms);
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
void WriteRun(const TSweepConfig& config, const TSweepOutcome& outcome, bool json, TRunCsv& csv,
              TRunHtml& html) {
    WriteStudyReport(RunReport(config, outcome, json),
                     csv.ToStandardOutput() || html.ToStandardOutput());
    csv.Commit(outcome);
    html.Commit(config, outcome);
}

// Hooks only tests use, set in the environment: a stop as if by SIGTERM once
// so many games (over every cell) were gathered, so that a test stops a run
// where it chooses; a pause (SIGSTOP of the whole process) once so many were
// gathered, so that a test's own signal lands part-way however fast the
// machine plays the rest; and a file that always holds the number of games
// gathered, so that a test that kills a run knows how many it had done.
class TGatheringHooksForTests {
  public:
    TGatheringHooksForTests() {
        if (const char* text = std::getenv("TERZINE_SIM_STOP_AFTER_GAMES"))
            StopAfter = ParseWholeNumber(text, UINT64_MAX);
        if (const char* text = std::getenv("TERZINE_SIM_PAUSE_AFTER_GAMES"))
            PauseAfter = ParseWholeNumber(text, UINT64_MAX);
        if (const char* path = std::getenv("TERZINE_SIM_GATHERED_FILE"))
            CountFd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    }
    ~TGatheringHooksForTests() {
        if (CountFd >= 0) ::close(CountFd);
    }
    TGatheringHooksForTests(const TGatheringHooksForTests&) = delete;
    TGatheringHooksForTests& operator=(const TGatheringHooksForTests&) = delete;

    bool Wanted() const { return IsSet(StopAfter) || IsSet(PauseAfter) || CountFd >= 0; }

    void Gathered(uint64_t games) {
        if (CountFd >= 0) {
            const std::string text = std::to_string(games) + "\n";
            [[maybe_unused]] const ssize_t written = ::pwrite(CountFd, text.data(), text.size(), 0);
        }
        if (!Paused && Reaches(PauseAfter, games)) {
            Paused = true;
            std::raise(SIGSTOP);
        }
        if (!Raised && Reaches(StopAfter, games)) {
            Raised = true;
            std::raise(SIGTERM);
        }
    }

  private:
    // A count of 0 is no hook.
    static bool IsSet(const std::optional<uint64_t>& after) { return after && *after > 0; }
    static bool Reaches(const std::optional<uint64_t>& after, uint64_t games) {
        return IsSet(after) && games >= *after;
    }

    std::optional<uint64_t> StopAfter;
    std::optional<uint64_t> PauseAfter;
    bool Raised = false;
    bool Paused = false;
    int CountFd = -1;
};

// The checkpoint's and the tests' hooks on the sweep's callbacks.
void WatchGathering(TSweepCallbacks& callbacks, const TSweepConfig& config,
                    TRunCheckpoint* checkpoint) {
    auto hooks = std::make_shared<TGatheringHooksForTests>();
    if (!checkpoint && !hooks->Wanted()) return;
    const uint64_t cellGames = CellConfig(config, 0).Games;
    callbacks.OnGathered = [checkpoint, hooks, cellGames](uint64_t cell,
                                                          const TStudyStats& prefix) {
        if (checkpoint) checkpoint->Keeper->Gathered(cell, prefix);
        hooks->Gathered(SaturatingAdd(SaturatingProduct(cell, cellGames), prefix.Games));
    };
    if (!checkpoint) return;
    std::function<void(uint64_t, const TStudyOutcome&)> onCell = std::move(callbacks.OnCell);
    callbacks.OnCell = [checkpoint, onCell](uint64_t cell, const TStudyOutcome& outcome) {
        checkpoint->Keeper->CellDone(cell, outcome.Stats);
        if (onCell) onCell(cell, outcome);
    };
}

std::optional<TSweepStart> StartOf(const TRunCheckpoint* checkpoint) {
    if (!checkpoint || !checkpoint->Resumed) return std::nullopt;
    return checkpoint->Resumed->Start;
}

TSweepOutcome Play(const TSweepConfig& config, bool quiet, TSweepCallbacks callbacks,
                   int& stopSignal, TRunCheckpoint* checkpoint) {
    WatchGathering(callbacks, config, checkpoint);
    if (checkpoint) checkpoint->Keeper->Begin();
    return PlayInTerminal(quiet, stopSignal, [&](const std::atomic<bool>& stop, auto onProgress) {
        callbacks.OnProgress = std::move(onProgress);
        return RunSweep(config, stop, callbacks, StartOf(checkpoint));
    });
}

// Each cell's exact answer, solved on `threads` threads, the largest first,
// with a bar of the cells solved. After a Ctrl+C, here or during the games,
// the cells left say "interrupted".
void AddExactAnswers(std::vector<TSweepCell>& cells, unsigned threads, bool quiet,
                     int& stopSignal) {
    if (stopSignal) {
        for (TSweepCell& cell : cells)
            cell.Exact = TExactBeside{std::nullopt, "interrupted"};
        return;
    }
    TProgressBar progress;
    const bool bar = ShowProgress(quiet);
    TInterruptGuard interrupt;
    TExactCellSolved onSolved;
    if (bar || interrupt.UnderWayWanted())
        onSolved = [&, solved = uint64_t{0}](uint64_t, const TExactBeside&) mutable {
            ++solved;
            if (bar)
                progress.Draw(static_cast<double>(solved) / static_cast<double>(cells.size()),
                              Format("cell {}/{} solved", static_cast<unsigned long long>(solved),
                                     static_cast<unsigned long long>(cells.size())));
            interrupt.SayUnderWay();
        };
    TExactCellsConfig pool;
    pool.Threads = threads;
    SolveSweepExact(cells, interrupt.Flag(), pool, onSolved);
    progress.Clear();
    if (interrupt.Flag().load()) stopSignal = interrupt.Signal() ? interrupt.Signal() : SIGINT;
}

// A stopped run's checkpoint, saved once every game gathered is in it, and
// the line that says how to go on.
void SaveStopped(TRunCheckpoint& checkpoint) {
    checkpoint.Keeper->SaveNow();
    std::fprintf(stderr,
                 "stopped: the games done are kept in %s; run the same command again to go on\n",
                 checkpoint.Keeper->Path().c_str());
}

int PlayReport(const TSweepConfig& config, const TStudyOptions& o, TRunCheckpoint* checkpoint) {
    TRunCsv csv(config, o.CsvPath, checkpoint);
    TRunHtml html(config, o.HtmlPath,
                  {o.HtmlPath ? ReproducingCommand(config, o.Exact, *o.HtmlPath) : "", {}},
                  checkpoint);
    TSweepCallbacks callbacks;
    callbacks.OnGame = OnEveryGame(csv, html);
    int stopSignal = 0;
    TSweepOutcome outcome = Play(config, o.Quiet, callbacks, stopSignal, checkpoint);
    if (o.Exact) AddExactAnswers(outcome.Cells, config.Study.Threads, o.Quiet, stopSignal);
    // A stopped run's checkpoint is saved before its report, which takes
    // time and might itself be cut short.
    if (stopSignal && checkpoint) SaveStopped(*checkpoint);
    WriteRun(config, outcome, o.Json, csv, html);
    if (!stopSignal && checkpoint) RemoveCheckpoint(checkpoint->Keeper->Path());
    return stopSignal ? ExitStatusOfSignal(stopSignal) : 0;
}

// The exact figures of every cell alone: no game is played, and nothing is
// kept to go on from, since a cell solved again gives the same answer.
int PlayExactOnly(const TSweepConfig& config, const TStudyOptions& o) {
    TRunCsv csv(config, o.CsvPath);
    TRunHtml html(config, o.HtmlPath,
                  {o.HtmlPath ? ReproducingCommand(config, true, *o.HtmlPath) : "", {}});
    TSweepOutcome outcome;
    outcome.Cells = UnplayedCells(config);
    const auto start = std::chrono::steady_clock::now();
    int stopSignal = 0;
    AddExactAnswers(outcome.Cells, config.Study.Threads, o.Quiet, stopSignal);
    outcome.Elapsed = std::chrono::steady_clock::now() - start;
    outcome.Interrupted = stopSignal != 0;
    WriteRun(config, outcome, o.Json, csv, html);
    return stopSignal ? ExitStatusOfSignal(stopSignal) : 0;
}

// Every cell's exact figures over the shard, and a study's rows, instead of
// a report. A partial file stands for its whole shard, so an interrupted
// shard writes none: merged, it would pass for complete.
int PlayPartial(const TSweepConfig& config, const TStudyOptions& o, TRunCheckpoint* checkpoint) {
    TOutputFile out(*o.PartialPath);
    std::unique_ptr<TPartialRowSpool> rows =
        checkpoint
            ? std::make_unique<TPartialRowSpool>(checkpoint->Rows(), checkpoint->RowsBefore())
            : std::make_unique<TPartialRowSpool>();
    if (checkpoint && IsStudy(config))
        checkpoint->Keeper->KeepRows(rows->Text(), [&rows] { return rows->Rows(); });
    std::vector<TPartialCell> cells;
    TSweepCallbacks callbacks;
    callbacks.OnCell = [&cells, &config](uint64_t cell, const TStudyOutcome& outcome) {
        cells.push_back({config.Grid.CellSettings(cell), outcome.Stats});
    };
    if (IsStudy(config)) callbacks.OnGame = [&rows](const TGameResult& game) { rows->Write(game); };
    int stopSignal = 0;
    const TSweepOutcome outcome = Play(config, o.Quiet, callbacks, stopSignal, checkpoint);
    if (stopSignal && checkpoint) SaveStopped(*checkpoint);
    if (stopSignal || outcome.Interrupted) {
        FailInterruptedPartial(out.Name());
        return ExitStatusOfSignal(stopSignal);
    }
    WritePartial(out, PartialHeader(config, std::move(cells), outcome.Elapsed),
                 IsStudy(config) ? rows.get() : nullptr);
    if (checkpoint) RemoveCheckpoint(checkpoint->Keeper->Path());
    return 0;
}

TCheckpointRun CheckpointRunOf(const TSweepConfig& config, const TStudyOptions& o) {
    TCheckpointRun run;
    run.Config = config;
    run.SeedGiven = o.Seed.has_value();
    run.Json = o.Json;
    run.Exact = o.Exact;
    run.Csv = o.CsvPath;
    run.Html = o.HtmlPath;
    run.Partial = o.PartialPath;
    if (IsStudy(config) && o.PartialPath)
        run.Rows = TCheckpointRows::Partial;
    else if (IsStudy(config) && o.CsvPath)
        run.Rows = TCheckpointRows::Csv;
    run.Histograms = IsStudy(config) && o.HtmlPath;
    return run;
}

TCheckpointSchedule ScheduleOf(const TStudyOptions& o) {
    TCheckpointSchedule schedule;
    schedule.Every = CheckpointInterval(o);
    // For tests only: a save every so many games, so that a kill at any
    // moment finds checkpoints of a small run.
    if (const char* text = std::getenv("TERZINE_SIM_CHECKPOINT_EVERY_GAMES"))
        schedule.EveryGames = ParseWholeNumber(text, UINT64_MAX).value_or(0);
    return schedule;
}

void RefuseOutputAsCheckpoint(const std::string& checkpoint, const TStudyOptions& o) {
    for (const std::optional<std::string>& output : {o.CsvPath, o.HtmlPath, o.PartialPath})
        if (output && (*output == checkpoint || *output == CheckpointRowsPath(checkpoint)))
            throw TCheckpointRefused(std::string(o.Command) + ": --checkpoint " + checkpoint +
                                     " is also an output");
}

} // namespace

std::chrono::seconds CheckpointInterval(const TStudyOptions& o) {
    if (o.CheckpointEvery && !o.CheckpointPath)
        throw TUsageError(std::string(o.Command) + ": --checkpoint-every needs --checkpoint");
    if (!o.CheckpointEvery) return std::chrono::seconds(60);
    return std::chrono::seconds(
        ParseUnsigned<uint32_t>(*o.CheckpointEvery, UINT32_MAX, "--checkpoint-every"));
}

int PlayRun(const TSweepConfig& given, const TStudyOptions& options) {
    if (IsExactOnly(given)) return PlayExactOnly(given, options);
    if (!options.CheckpointPath) {
        return options.PartialPath ? PlayPartial(given, options, nullptr)
                                   : PlayReport(given, options, nullptr);
    }
    TRunCheckpoint checkpoint;
    TSweepConfig config = given;
    try {
        RefuseOutputAsCheckpoint(*options.CheckpointPath, options);
        checkpoint.Run = CheckpointRunOf(config, options);
        checkpoint.Resumed = ReadCheckpoint(*options.CheckpointPath, checkpoint.Run);
    } catch (const TCheckpointRefused& e) {
        return Fail(kExitBadInput, e.what());
    }
    if (checkpoint.Resumed) {
        // A run given no seed goes on with the one it drew when it started.
        config.Study.Seed = checkpoint.Resumed->Seed;
        checkpoint.Run.Config.Study.Seed = config.Study.Seed;
    }
    checkpoint.Keeper = std::make_unique<TCheckpointKeeper>(
        *options.CheckpointPath, checkpoint.Run, ScheduleOf(options), checkpoint.Resumed);
    return options.PartialPath ? PlayPartial(config, options, &checkpoint)
                               : PlayReport(config, options, &checkpoint);
}

namespace {

THtmlSource MergeSource(const TMergedPartials& merged, const TMergeOptions& o) {
    THtmlSource source;
    if (!o.HtmlPath) return source;
    source.CommandLine = MergeReproducingCommand(o.Paths, *o.HtmlPath);
    for (const TPartialFile& shard : merged.Shards)
        source.Shards.emplace_back(shard.Path, shard.Header.Shard);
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
        for (const TPartialFile& shard : merged.Shards)
            ForEachPartialGame(shard, onGame);
    WriteRun(config, outcome, o.Json, csv, html);
}

} // namespace terzine
