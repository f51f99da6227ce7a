#pragma once

// A study played in the background for a window: it runs on threads of its
// own while its owner keeps working, can be stopped, and keeps what the
// owner shows and saves afterwards, with memory that does not grow with the
// number of games.

#include "study/ExactReport.h"
#include "study/Study.h"
#include "study/StudyCsv.h"
#include "study/StudyHistogram.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace terzine {

struct THtmlCaptions;
struct TSweepCell;

class TStudyJob {
  public:
    // Starts the study at once, and with `withExact` the exact answer for its
    // settings alongside. `onFinished` is called once, on the study's own
    // thread, when Finished() has become true: both are done.
    explicit TStudyJob(const TStudyConfig& config, std::function<void()> onFinished = {}, bool withExact = false);
    // Stops a study still running and waits for its threads.
    ~TStudyJob();
    TStudyJob(const TStudyJob&) = delete;
    TStudyJob& operator=(const TStudyJob&) = delete;

    // No new game starts; the games before the first unfinished one remain,
    // as after Ctrl+C in the terminal. An exact answer still being solved is
    // given up.
    void Stop() { StopFlag.store(true); }
    bool Finished() const { return Done.load(std::memory_order_acquire); }

    const TStudyConfig& Config() const { return StudyConfig; }
    // The latest figures of the running study, about ten times a second.
    TStudyProgress Progress() const;

    // Once Finished():
    const TStudyOutcome& Outcome() const { return StudyOutcome; }
    const TGameHistograms& Histograms() const { return Balances; }
    // Set when the job was asked for the exact answer.
    const std::optional<TExactBeside>& Exact() const { return ExactAnswer; }
    // The study's figures and exact answer as the reports below take them
    // (study/Sweep.h).
    TSweepCell Cell() const;
    // The report of `terzine-sim study` (with --exact when the job solves it
    // too) for the same study, as text or JSON.
    std::string ReportText() const;
    std::string ReportJson() const;
    // The JSON report and the per-game CSV as the whole content of `path`,
    // through the program's one save path; throw TIoError.
    void SaveReport(const std::string& path) const;
    void SaveCsv(const std::string& path);
    // The study's self-contained page in the words of `captions`: the
    // report, its histograms and the first games replayed from their
    // streams, with the command that writes it again. Throws TIoError.
    void SaveHtmlReport(const std::string& path, const THtmlCaptions& captions) const;

  private:
    void Run(std::function<void()> onFinished);

    const TStudyConfig StudyConfig;
    const bool WithExact;
    std::optional<TExactBeside> ExactAnswer;
    std::atomic<bool> StopFlag{false};
    std::atomic<bool> Done{false};
    mutable std::mutex ProgressMutex;
    TStudyProgress LatestProgress;
    TStudyOutcome StudyOutcome;
    TGameHistograms Balances;
    TStudyCsvSpool Rows;
    // Last, so that it starts once everything it touches exists.
    std::jthread Thread;
};

} // namespace terzine
