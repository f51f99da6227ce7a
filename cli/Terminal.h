#pragma once

// What the long commands share on the terminal: Ctrl+C caught for a clean
// stop, the progress bar, and where a report goes.

#include "study/Study.h"

#include <atomic>
#include <csignal>
#include <functional>
#include <string>

namespace terzine {

constexpr int kExitInterrupted = 130;

// The status of a run stopped by `signal`: 128 + its number, as a shell
// reports a program the signal ended.
int ExitStatusOfSignal(int signal);

// Catches the first Ctrl+C, SIGTERM or SIGHUP for a clean stop; SA_RESETHAND
// lets a second one end the program at once, should a game be very long.
class TInterruptGuard {
  public:
    TInterruptGuard();
    ~TInterruptGuard();
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

    const std::atomic<bool>& Flag() const;
    // The signal that raised the flag; 0 while none has.
    int Signal() const;

    // For tests only: when TERZINE_SIM_READY_FD names a pipe (not 0, 1 or
    // 2), the first call writes "ready" and a newline to it and closes it;
    // otherwise, and on every later call, nothing happens. Called once the
    // guarded work has done something, so that a test presses Ctrl+C at that
    // point instead of after a delay that a busy machine may outlast.
    void SayUnderWay() const;
    bool UnderWayWanted() const;

  private:
    struct sigaction Previous[3] {};
};

// One line on standard error, redrawn in place.
class TProgressBar {
  public:
    static constexpr int kWidth = 30;

    void Draw(const TStudyProgress& p);
    // The bar filled to `done` (0 to 1), then `figures`.
    void Draw(double done, const std::string& figures);
    void Clear();

  private:
    bool Drawn = false;
};

// A progress bar only on a terminal, unless --quiet.
bool ShowProgress(bool quiet);

// Calls play(stop, onProgress) with Ctrl+C caught and a progress bar on a
// terminal (unless `quiet`), and returns what it returns; `stopSignal` says
// which signal stopped it, 0 for none.
template <typename TPlay> auto PlayInTerminal(bool quiet, int& stopSignal, TPlay play) {
    TProgressBar progress;
    const bool bar = ShowProgress(quiet);
    TInterruptGuard interrupt;
    std::function<void(const TStudyProgress&)> onProgress;
    if (bar || interrupt.UnderWayWanted())
        onProgress = [&progress, &interrupt, bar](const TStudyProgress& p) {
            if (bar) progress.Draw(p);
            if (p.GamesDone > 0) interrupt.SayUnderWay();
        };
    auto outcome = play(interrupt.Flag(), onProgress);
    progress.Clear();
    stopSignal = !interrupt.Flag().load() ? 0 : interrupt.Signal() ? interrupt.Signal() : SIGINT;
    return outcome;
}

// The refusal to write the partial file `name` of an interrupted shard: a
// partial file stands for its whole shard, and merged it would pass for whole.
int FailInterruptedPartial(const std::string& name);

// With the CSV rows on standard output the report goes to standard error, so
// the two never mix.
void WriteStudyReport(const std::string& report, bool toStandardError);

} // namespace terzine
