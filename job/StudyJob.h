#pragma once

// A study or a sweep played in the background for a window: it runs on
// threads of its own while its owner keeps working, can be stopped, and
// keeps the figures the owner shows and saves afterwards, with memory that
// does not grow with the number of games. It renders nothing: the owner
// hands its figures to whichever report it writes.

#include "core/ExactAnswer.h"
#include "core/JoiningThread.h"
#include "runfiles/Checkpoint.h"
#include "runfiles/StudyCsv.h"
#include "study/Study.h"
#include "study/StudyHistogram.h"
#include "study/Sweep.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace terzine {

// Where a job keeps its checkpoint while it plays, and what it goes on from.
// Stopped, finished or destroyed, the job removes it: only a program that
// dies leaves it behind.
struct TJobCheckpoint {
    std::string Path;
    // The state read back from Path, for a job that goes on; its seed is
    // the job's.
    std::optional<TCheckpointState> Resumed;
    TCheckpointSchedule Schedule;
    // For tests only: once this many games are gathered the job ends as if
    // its program were killed: nothing saved after, the checkpoint left.
    uint64_t KilledAfterGamesForTests = 0;
};

// The run a job's checkpoint keeps: no outputs, the rows and histograms of a
// study's window.
TCheckpointRun JobCheckpointRun(const TSweepConfig& config);

// A study kept in a checkpoint, read whole: the study and where it stood.
struct TKeptStudy {
    TStudyConfig Config;
    TCheckpointState State;
};

// Nothing when there is no checkpoint at `path`; throws TCheckpointRefused
// when it is damaged or is not a job's study.
std::optional<TKeptStudy> ReadKeptStudy(const std::string& path);

// How a job plays, beside what it plays.
struct TJobOptions {
    // Called once, on the job's own thread, when Finished() has become
    // true: games and answers are all done.
    std::function<void()> OnFinished;
    // The exact answer of each cell is solved too, on every core, the
    // largest first, starting before the games. A sweep of no games
    // (IsExactOnly) solves them whatever this says.
    bool WithExact = false;
    // Called on a solving thread as each cell's answer is found, once
    // ExactOf gives it; one call at a time.
    std::function<void(uint64_t cell)> OnExact;
    // With a checkpoint, a study is kept there while it plays, and goes on
    // from it when resumed.
    std::optional<TJobCheckpoint> Checkpoint;
    // Every thread of the job, games and solves, gives way to the window and
    // the rest of the machine (LowerThreadPriority); the figures are the same.
    bool Background = false;
    // For tests only: once this many games (over every cell) are gathered,
    // and saved where the checkpoint's schedule says so, the job plays no
    // more until stopped: a test's stop or kill then always finds it
    // playing, however fast the machine.
    uint64_t HeldAfterGamesForTests = 0;
};

class TStudyJob {
  public:
    // Starts the study, or every cell of the sweep, at once. A checkpoint
    // that cannot be written leaves the study unprotected
    // (CheckpointProblem), a resumed one's rows that cannot be opened throw
    // TIoError.
    TStudyJob(const TSweepConfig& config, TJobOptions options);
    explicit TStudyJob(const TStudyConfig& config, std::function<void()> onFinished = {},
                       bool withExact = false, std::optional<TJobCheckpoint> checkpoint = {});
    explicit TStudyJob(const TSweepConfig& config, std::function<void()> onFinished = {},
                       bool withExact = false, std::optional<TJobCheckpoint> checkpoint = {});
    // Stops a job still running and waits for its threads.
    ~TStudyJob();
    TStudyJob(const TStudyJob&) = delete;
    TStudyJob& operator=(const TStudyJob&) = delete;

    // No new game starts; the games before the first unfinished one remain,
    // as after Ctrl+C in the terminal. An exact answer still being solved is
    // given up.
    void Stop() {
        StopFlag.store(true);
        StopFlag.notify_all();
    }
    bool Finished() const { return Done.load(std::memory_order_acquire); }

    // The games, spins, seed, method and threads of every cell; a study's
    // settings too.
    const TStudyConfig& Config() const { return Plan.Study; }
    const TSweepConfig& Sweep() const { return Plan; }
    // The latest count of games over every cell, about ten times a second.
    TStudyProgress Progress() const;

    // While the job runs, as each answer is found; thread-safe:
    // A cell's exact answer, or why it has none; nothing while it is not
    // solved yet, or when the job solves none.
    std::optional<TExactBeside> ExactOf(uint64_t cell) const;
    // The cells whose answer ExactOf gives, stopped ones included.
    uint64_t ExactCellsDone() const { return ExactDone.load(std::memory_order_acquire); }
    bool SolvesExact() const { return !ExactAnswers.empty(); }

    // Once Finished():
    // A study's full figures (the first cell's of a sweep).
    const TStudyOutcome& Outcome() const { return FirstCellOutcome; }
    // A study's histograms and rows; empty for a sweep of several cells.
    const TGameHistograms& Histograms() const { return Balances; }
    // A study's exact answer, when the job was asked for it.
    std::optional<TExactBeside> Exact() const;
    // A study's figures and exact answer as the reports take them.
    TSweepCell Cell() const;
    // Every cell played, each with its exact answer when the job solves them.
    TSweepOutcome SweepOutcome() const;
    // A study's per-game CSV as the whole content of `path`, through the
    // program's one save path; throws TIoError.
    void SaveCsv(const std::string& path) const;
    // Why the study plays without its checkpoint; empty when it has one or
    // was given none. Set before the first game.
    std::string CheckpointProblem() const;

  private:
    void Run();
    void SolveExactAnswers();
    void PlayGames();
    // The checkpoint's keeper on the sweep's callbacks; none when it could
    // not save its first state.
    std::unique_ptr<TCheckpointKeeper> KeepCheckpoint(TSweepCallbacks& callbacks);
    void HoldForTests(TSweepCallbacks& callbacks);
    std::optional<TSweepStart> Start() const;

    const TSweepConfig Plan;
    TJobOptions Options;
    // One per cell, filled by the solving threads under ExactMutex.
    mutable std::mutex ExactMutex;
    std::vector<std::optional<TExactBeside>> ExactAnswers;
    std::atomic<uint64_t> ExactDone{0};
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> Done{false};
    mutable std::mutex ProgressMutex;
    TStudyProgress LatestProgress;
    TSweepOutcome Played;
    TStudyOutcome FirstCellOutcome;
    std::optional<TJobCheckpoint>& Checkpoint = Options.Checkpoint;
    // Games written to Rows by this job, after those the checkpoint kept.
    std::atomic<uint64_t> RowsWritten{0};
    std::atomic<bool> Killed{false};
    mutable std::mutex ProblemMutex;
    std::string Problem;
    TGameHistograms Balances;
    std::unique_ptr<TStudyCsvSpool> Rows;
    // Last, so that it starts once everything it touches exists.
    TJoiningThread Thread;
};

} // namespace terzine
