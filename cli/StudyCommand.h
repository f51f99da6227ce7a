#pragma once

// The `study` subcommand of terzine-sim: options, checks, signal handling,
// progress display and output.

#include "cli/CommandLine.h"
#include "study/Shard.h"
#include "study/Study.h"

#include <atomic>
#include <csignal>
#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace terzine {

constexpr int kExitInterrupted = 130;

struct TStudyOptions {
    // The command the options belong to, for its messages: study or sweep.
    const char* Command = "study";
    std::optional<std::string> Games;
    std::optional<std::string> MaxSpins;
    std::optional<std::string> Threads;
    std::optional<std::string> Seed;
    std::string Method = "auto";
    TSettingOptions Settings;
    bool Json = false;
    std::optional<std::string> CsvPath;
    std::optional<std::string> HtmlPath;
    bool Quiet = false;
    std::optional<std::string> Shard;
    std::optional<std::string> PartialPath;
    bool Exact = false;
};

// The defaults, for the command named.
inline TStudyOptions StudyOptionsOf(const char* command) {
    TStudyOptions options;
    options.Command = command;
    return options;
}

CLI::App* AddStudyCommand(CLI::App& app, TStudyOptions& options);

// The options that a study and a sweep take alike: how many games, how they
// are played and shown. `whose` names the seed's owner ("study's").
void AddPlayOptions(CLI::App& command, TStudyOptions& options, const std::string& whose);

// Everything but the settings, which may come from a file, checked in the
// order the messages are reported. Throws TUsageError.
TStudyConfig CheckStudyOptions(const TStudyOptions& options);

// What the study and the sweep share on the terminal.

// `text` as a whole number from 1 to `max`; throws TUsageError naming `what`.
uint64_t ParseCount(const std::string& text, uint64_t max, const char* what);

// Catches the first Ctrl+C for a clean stop; SA_RESETHAND lets a second one
// end the program at once, should a game be very long.
class TInterruptGuard {
  public:
    TInterruptGuard();
    ~TInterruptGuard();
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

    const std::atomic<bool>& Flag() const;

    // For tests only: when TERZINE_SIM_READY_FD names a pipe (not 0, 1 or
    // 2), the first call writes "ready" and a newline to it and closes it;
    // otherwise, and on every later call, nothing happens. Called once the
    // guarded work has done something, so that a test presses Ctrl+C at that
    // point instead of after a delay that a busy machine may outlast.
    void SayUnderWay() const;
    bool UnderWayWanted() const;

  private:
    struct sigaction Previous {};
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
// terminal (unless `quiet`), and returns what it returns; `interrupted` says
// whether Ctrl+C was pressed.
template <typename TPlay> auto PlayInTerminal(bool quiet, bool& interrupted, TPlay play) {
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
    interrupted = interrupt.Flag().load();
    return outcome;
}

// The refusal to write the partial file `name` of an interrupted shard: a
// partial file stands for its whole shard, and merged it would pass for whole.
int FailInterruptedPartial(const std::string& name);

// --shard K/N over a study of `games` games, and what may go with --partial
// (no report, so neither --json nor --exact nor --csv nor --html): nothing without
// either, shard 0/1 for --partial alone. Throws TUsageError.
std::optional<TShard> CheckShardOptions(const TStudyOptions& options, uint64_t games);

// With the CSV rows on standard output the report goes to standard error, so
// the two never mix.
void WriteStudyReport(const std::string& report, bool toStandardError);

// Runs the study and writes its report; returns the exit status: 0, 1 when
// the report or the CSV cannot be written, 2 for bad input, 130 after Ctrl+C.
int RunStudyCommand(const TStudyOptions& options);

} // namespace terzine
