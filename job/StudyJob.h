#pragma once

// A study or a sweep played in the background for a window: it runs on
// threads of its own while its owner keeps working, can be stopped, and
// keeps the figures the owner shows and saves afterwards, with memory that
// does not grow with the number of games. It renders nothing: the owner
// hands its figures to whichever report it writes.

#include "core/ExactAnswer.h"
#include "runfiles/StudyCsv.h"
#include "study/Study.h"
#include "study/StudyHistogram.h"
#include "study/Sweep.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace terzine {

class TStudyJob {
  public:
    // Starts the study, or every cell of the sweep, at once; with `withExact`
    // the exact answer of each cell is solved alongside, on a thread of its
    // own. `onFinished` is called once, on the job's own thread, when
    // Finished() has become true: games and answers are all done.
    explicit TStudyJob(const TStudyConfig& config, std::function<void()> onFinished = {},
                       bool withExact = false);
    explicit TStudyJob(const TSweepConfig& config, std::function<void()> onFinished = {},
                       bool withExact = false);
    // Stops a job still running and waits for its threads.
    ~TStudyJob();
    TStudyJob(const TStudyJob&) = delete;
    TStudyJob& operator=(const TStudyJob&) = delete;

    // No new game starts; the games before the first unfinished one remain,
    // as after Ctrl+C in the terminal. An exact answer still being solved is
    // given up.
    void Stop() { StopFlag.store(true); }
    bool Finished() const { return Done.load(std::memory_order_acquire); }

    // The games, spins, seed, method and threads of every cell; a study's
    // settings too.
    const TStudyConfig& Config() const { return Plan.Study; }
    const TSweepConfig& Sweep() const { return Plan; }
    // The latest count of games over every cell, about ten times a second.
    TStudyProgress Progress() const;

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
    void SaveCsv(const std::string& path);

  private:
    void Run(std::function<void()> onFinished);
    void SolveExactAnswers();

    const TSweepConfig Plan;
    const bool WithExact;
    // One per cell, filled by the solver's thread.
    std::vector<std::optional<TExactBeside>> ExactAnswers;
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> Done{false};
    mutable std::mutex ProgressMutex;
    TStudyProgress LatestProgress;
    TSweepOutcome Played;
    TStudyOutcome FirstCellOutcome;
    TGameHistograms Balances;
    TStudyCsvSpool Rows;
    // Last, so that it starts once everything it touches exists.
    std::jthread Thread;
};

} // namespace terzine
