/*
 * Plays a study or a sweep of cells on a thread of its own, solves exact answers beside the games
 * and keeps a checkpoint to go on from. Building the job opens its rows and takes over resumed
 * histograms, then starts the thread. That thread starts the solvers, plays the games through
 * callbacks that feed histograms, rows, progress and checkpoint, joins the solvers and sets Done
 * last. Progress, exact answers and the checkpoint problem are read under their mutexes while it
 * runs; the played outcome is written without a lock, so it is to be read only after Done.
 */
#include "job/StudyJob.h"

#include "core/Saturating.h"
#include "core/TextFile.h"
#include "core/ThreadPriority.h"
#include "exact/Exact.h"
#include "job/SweepExact.h"
#include "runfiles/CheckpointRun.h"

namespace terzine {

// Both reading a kept study and writing a checkpoint take their description from here, so the two
// sides agree on what the checkpoint holds.
TCheckpointRun JobCheckpointRun(const TSweepConfig& config) {
    TCheckpointRun run;
    run.Config = config;
    run.SeedGiven = true;
    // A study's rows are kept for its CSV, which can be saved once it ends,
    // and its histograms for its page.
    run.Rows = IsStudy(config) ? TCheckpointRows::Csv : TCheckpointRows::None;
    run.Histograms = IsStudy(config);
    return run;
}

// Reads in two steps: the study's configuration comes first, because the run that the state is
// read against is built from it. Either step giving nothing gives nullopt.
std::optional<TKeptStudy> ReadKeptStudy(const std::string& path) {
    const std::optional<TStudyConfig> config = CheckpointStudyConfig(path);
    if (!config) return std::nullopt;
    std::optional<TCheckpointState> state =
        ReadCheckpoint(path, JobCheckpointRun(StudySweep(*config)));
    if (!state) return std::nullopt;
    return TKeptStudy{*config, std::move(*state)};
}

namespace {

// The rows the job writes, beside its checkpoint when it keeps one.
std::unique_ptr<TStudyCsvSpool> OpenRows(const TSweepConfig& plan,
                                         std::optional<TJobCheckpoint>& checkpoint,
                                         std::string& problem) {
    if (!checkpoint || !IsStudy(plan)) return std::make_unique<TStudyCsvSpool>();
    TSpoolFile file{CheckpointRowsPath(checkpoint->Path)};
    // The mark tells how many bytes of the rows file belong to the checkpoint, and their checksum.
    if (checkpoint->Resumed) {
        file.Keep = checkpoint->Resumed->RowsMark.Bytes;
        file.KeepCrc = checkpoint->Resumed->RowsMark.Crc;
    }
    try {
        return std::make_unique<TStudyCsvSpool>(file);
    } catch (const TIoError& error) {
        // A resumed study cannot play on without the rows it kept.
        if (checkpoint->Resumed) throw;
        // A new study plays on without a checkpoint. Resetting the job's own optional here makes
        // KeepCheckpoint return null later, and the text stays for CheckpointProblem.
        problem = error.what();
        checkpoint.reset();
        return std::make_unique<TStudyCsvSpool>();
    }
}

TGameHistograms ResumedHistograms(const std::optional<TJobCheckpoint>& checkpoint) {
    if (checkpoint && checkpoint->Resumed && checkpoint->Resumed->Histograms)
        return *checkpoint->Resumed->Histograms;
    return {};
}

} // namespace

TStudyJob::TStudyJob(const TStudyConfig& config, std::function<void()> onFinished, bool withExact,
                     std::optional<TJobCheckpoint> checkpoint)
    : TStudyJob(StudySweep(config), std::move(onFinished), withExact, std::move(checkpoint)) {}

TStudyJob::TStudyJob(const TSweepConfig& config, std::function<void()> onFinished, bool withExact,
                     std::optional<TJobCheckpoint> checkpoint)
    : TStudyJob(config,
                TJobOptions{std::move(onFinished), withExact, {}, std::move(checkpoint), false}) {}

// Thread has to be initialised last, since Run uses the other members at once. OpenRows may reset
// Checkpoint and set Problem, so both must exist before Rows. The total is cells times the games
// of cell 0: 3 cells of 1000 games give 3000. ExactAnswers stays empty when nothing is solved.
TStudyJob::TStudyJob(const TSweepConfig& config, TJobOptions options)
    : Plan(config), Options(std::move(options)),
      ExactAnswers(Options.WithExact || IsExactOnly(config) ? config.Grid.Cells() : 0),
      LatestProgress{0, SaturatingProduct(config.Grid.Cells(), CellConfig(config, 0).Games), 0, {}},
      Balances(ResumedHistograms(Checkpoint)), Rows(OpenRows(Plan, Checkpoint, Problem)),
      Thread([this] { Run(); }) {}

TStudyJob::~TStudyJob() {
    // Without the stop, the join would last until every game is played.
    Stop();
    // The thread member is joined by its own destructor, before the rest
    // of the job goes.
}

// Every core solves, the largest cells first, so that the answers a window
// shows arrive as soon as they can; a stop gives up the rest.
void TStudyJob::SolveExactAnswers() {
    TExactCellsConfig pool;
    pool.Threads = DefaultStudyThreads();
    pool.WhyStopped = "stopped";
    if (Options.Background) pool.OnWorkerStart = LowerThreadPriority;
    SolveExactCells(ExactCellsOf(Plan), StopFlag, pool,
                    [this](uint64_t cell, const TExactBeside& answer) {
                        {
                            // Held for the store only, so that OnExact runs outside the lock and
                            // may call ExactOf.
                            std::lock_guard lock(ExactMutex);
                            ExactAnswers[cell] = answer;
                        }
                        // Raised after the answer is stored, so a count never runs ahead of the
                        // answers.
                        ExactDone.fetch_add(1, std::memory_order_release);
                        if (Options.OnExact) Options.OnExact(cell);
                    });
}

std::optional<TSweepStart> TStudyJob::Start() const {
    if (!Checkpoint || !Checkpoint->Resumed) return std::nullopt;
    return Checkpoint->Resumed->Start;
}

// Hooks the keeper into the callbacks, which hold it by raw pointer: the caller must keep the
// result alive until the sweep returns. OnCell must be set already, as it is wrapped and called
// without a check.
std::unique_ptr<TCheckpointKeeper> TStudyJob::KeepCheckpoint(TSweepCallbacks& callbacks) {
    if (!Checkpoint) return nullptr;
    auto keeper = std::make_unique<TCheckpointKeeper>(Checkpoint->Path, JobCheckpointRun(Plan),
                                                      Checkpoint->Schedule, Checkpoint->Resumed);
    if (IsStudy(Plan)) {
        // RowsWritten counts this run alone. With 5000 rows resumed and 200 written since, the
        // keeper is told 5200.
        const uint64_t rowsBefore = Checkpoint->Resumed ? Checkpoint->Resumed->Rows : 0;
        keeper->KeepRows(Rows->Text(),
                         [this, rowsBefore] { return rowsBefore + RowsWritten.load(); });
        keeper->KeepHistograms(Balances);
    }
    try {
        keeper->Begin();
    } catch (const TIoError& error) {
        // The callbacks are still untouched at this point, so the games play on with no trace of
        // the keeper.
        std::lock_guard lock(ProblemMutex);
        Problem = error.what();
        RemoveCheckpoint(Checkpoint->Path);
        return nullptr;
    }
    const uint64_t killAfter = Checkpoint->KilledAfterGamesForTests;
    const uint64_t cellGames = CellConfig(Plan, 0).Games;
    callbacks.OnGathered = [this, saver = keeper.get(), killAfter,
                            cellGames](uint64_t cell, const TStudyStats& prefix) {
        if (Killed.load()) return;
        // Games up to this point in the whole sweep: cell 2 with 1000 games a cell and a prefix of
        // 300 gives 2300.
        const uint64_t gathered = SaturatingAdd(SaturatingProduct(cell, cellGames), prefix.Games);
        if (killAfter && gathered >= killAfter) {
            // Set before Stop, so that PlayGames finds it and leaves the checkpoint in place.
            Killed.store(true);
            Stop();
            return;
        }
        saver->Gathered(cell, prefix);
    };
    std::function<void(uint64_t, const TStudyOutcome&)> onCell = std::move(callbacks.OnCell);
    callbacks.OnCell = [saver = keeper.get(), onCell](uint64_t cell, const TStudyOutcome& outcome) {
        saver->CellDone(cell, outcome.Stats);
        onCell(cell, outcome);
    };
    return keeper;
}

void TStudyJob::HoldForTests(TSweepCallbacks& callbacks) {
    const uint64_t holdAfter = Options.HeldAfterGamesForTests;
    if (!holdAfter) return;
    const uint64_t cellGames = CellConfig(Plan, 0).Games;
    callbacks.OnGathered = [this, before = std::move(callbacks.OnGathered), holdAfter,
                            cellGames](uint64_t cell, const TStudyStats& prefix) {
        // Empty when the job keeps no checkpoint.
        if (before) before(cell, prefix);
        // The gathering thread waits, and the other workers soon after it.
        if (SaturatingAdd(SaturatingProduct(cell, cellGames), prefix.Games) >= holdAfter)
            StopFlag.wait(false);
    };
}

void TStudyJob::PlayGames() {
    TSweepCallbacks callbacks;
    if (IsStudy(Plan))
        callbacks.OnGame = [this](const TGameResult& game) {
            Balances.Add(game);
            Rows->WriteRow(game);
            // Counted after the row is written, so the keeper never hears of a row that is not
            // there yet.
            RowsWritten.fetch_add(1, std::memory_order_relaxed);
        };
    callbacks.OnCell = [this](uint64_t cell, const TStudyOutcome& outcome) {
        // Cell reports on the first cell alone, so no other outcome is kept.
        if (cell == 0) FirstCellOutcome = outcome;
    };
    callbacks.OnProgress = [this](const TStudyProgress& progress) {
        std::lock_guard lock(ProgressMutex);
        LatestProgress = progress;
    };
    if (Options.Background) callbacks.OnWorkerStart = LowerThreadPriority;
    const std::unique_ptr<TCheckpointKeeper> keeper = KeepCheckpoint(callbacks);
    // Must follow KeepCheckpoint, which replaces OnGathered outright and would drop the hold.
    HoldForTests(callbacks);
    Played = RunSweep(Plan, StopFlag, callbacks, Start());
    // Stopped, finished or given up with its window: nothing is left to go
    // on from. Only a killed program leaves its checkpoint.
    if (keeper && !Killed.load()) RemoveCheckpoint(keeper->Path());
    // The last callback may lag behind the end, so the final progress is summed from the cells.
    // Only the total is carried over.
    std::lock_guard lock(ProgressMutex);
    uint64_t games = 0, spins = 0;
    for (const TSweepCell& cell : Played.Cells) {
        games += cell.Summary.Games;
        spins += static_cast<uint64_t>(cell.Summary.TotalSpins);
    }
    LatestProgress = {games, LatestProgress.GamesTotal, spins, Played.Elapsed};
}

void TStudyJob::Run() {
    if (Options.Background) LowerThreadPriority();
    const auto start = std::chrono::steady_clock::now();
    // The answers start first: a window shows them long before the games
    // end. The solvers stop with the games.
    TJoiningThread exact;
    if (SolvesExact()) exact = TJoiningThread([this] { SolveExactAnswers(); });
    if (!IsExactOnly(Plan)) PlayGames();
    // When the games end first, Done waits here for the solvers to return.
    if (exact.joinable()) exact.join();
    if (IsExactOnly(Plan)) {
        // With no games played, the cells come from the plan and the elapsed time is that of the
        // solving.
        Played.Cells = UnplayedCells(Plan);
        Played.Interrupted = StopFlag.load();
        Played.Elapsed = std::chrono::steady_clock::now() - start;
    }
    // Comes after the last write to Played, and its release lets a thread that acquires Done see
    // the whole outcome. OnFinished follows, so its receiver finds the job done.
    Done.store(true, std::memory_order_release);
    if (Options.OnFinished) Options.OnFinished();
}

TStudyProgress TStudyJob::Progress() const {
    std::lock_guard lock(ProgressMutex);
    return LatestProgress;
}

std::string TStudyJob::CheckpointProblem() const {
    std::lock_guard lock(ProblemMutex);
    return Problem;
}

std::optional<TExactBeside> TStudyJob::ExactOf(uint64_t cell) const {
    std::lock_guard lock(ExactMutex);
    // The bound also covers a job that solves nothing, whose list is empty.
    return cell < ExactAnswers.size() ? ExactAnswers[cell] : std::nullopt;
}

std::optional<TExactBeside> TStudyJob::Exact() const {
    return ExactOf(0);
}

TSweepCell TStudyJob::Cell() const {
    TSweepCell cell = SummarizeCell(Plan, 0, FirstCellOutcome);
    // A study's report says where it went on from, as the terminal's does.
    if (IsStudy(Plan)) cell.Summary.ResumedFromGames = Played.ResumedFromGames;
    cell.Exact = Exact();
    return cell;
}

TSweepOutcome TStudyJob::SweepOutcome() const {
    TSweepOutcome outcome = Played;
    std::lock_guard lock(ExactMutex);
    // Answers are matched by the cell's Index, not by its place in the list.
    for (TSweepCell& cell : outcome.Cells)
        if (cell.Index < ExactAnswers.size()) cell.Exact = ExactAnswers[cell.Index];
    return outcome;
}

void TStudyJob::SaveCsv(const std::string& path) const {
    Rows->Save(path);
}

} // namespace terzine
