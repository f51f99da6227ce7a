#include "cli/StudyCommand.h"

#include "cli/RunCommand.h"

#include "core/TextFile.h"
#include "study/Study.h"
#include "study/StudyProgress.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {

namespace {

constexpr uint64_t kMaxThreads = 1024;

// The one piece of global state: a signal handler can reach nothing else.
std::atomic<bool> InterruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free,
              "the Ctrl+C flag must be safe to set in a signal handler");

extern "C" void OnInterrupt(int) {
    InterruptRequested.store(true);
}

// The test's pipe of TInterruptGuard::SayUnderWay, checked once at the first
// use; -1 when there is none. Only a pipe beyond the standard descriptors is
// taken, so that a stray variable can never write into one of the outputs.
int ReadyPipe() {
    static const int descriptor = [] {
        const char* text = std::getenv("TERZINE_SIM_READY_FD");
        if (!text) return -1;
        char* end = nullptr;
        const long fd = std::strtol(text, &end, 10);
        struct stat info {};
        if (*end != '\0' || fd <= STDERR_FILENO || fd > INT_MAX ||
            ::fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode))
            return -1;
        return static_cast<int>(fd);
    }();
    return descriptor;
}

std::atomic<bool> ReadySaid{false};

} // namespace

TInterruptGuard::TInterruptGuard() {
    InterruptRequested.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(SIGINT, &action, &Previous);
}

TInterruptGuard::~TInterruptGuard() {
    ::sigaction(SIGINT, &Previous, nullptr);
}

const std::atomic<bool>& TInterruptGuard::Flag() const {
    return InterruptRequested;
}

bool TInterruptGuard::UnderWayWanted() const {
    return ReadyPipe() >= 0 && !ReadySaid.load();
}

void TInterruptGuard::SayUnderWay() const {
    if (ReadyPipe() < 0 || ReadySaid.exchange(true)) return;
    const char line[] = "ready\n";
    [[maybe_unused]] const ssize_t written = ::write(ReadyPipe(), line, sizeof line - 1);
    ::close(ReadyPipe());
}

void TProgressBar::Draw(const TStudyProgress& p) {
    const TProgressFigures figures = ProgressFigures(p);
    const std::string left = figures.SecondsLeft ? DurationText(*figures.SecondsLeft) : "?";
    char text[160];
    std::snprintf(text, sizeof text, "%llu/%llu games  %.2f M spins/s  %s left",
                  static_cast<unsigned long long>(p.GamesDone),
                  static_cast<unsigned long long>(p.GamesTotal), figures.SpinsPerSecond / 1e6,
                  left.c_str());
    Draw(figures.Done, text);
}

void TProgressBar::Draw(double done, const std::string& figures) {
    const int filled = static_cast<int>(done * kWidth);
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(stderr, "\r[%s] %s\x1b[K", bar.c_str(), figures.c_str());
    std::fflush(stderr);
    Drawn = true;
}

void TProgressBar::Clear() {
    if (!Drawn) return;
    std::fputs("\r\x1b[K", stderr);
    std::fflush(stderr);
}

bool ShowProgress(bool quiet) {
    return !quiet && ::isatty(STDERR_FILENO);
}

int FailInterruptedPartial(const std::string& name) {
    return Fail(kExitInterrupted,
                "interrupted: " + name +
                    " was not written, since a partial file must hold its whole shard");
}

uint64_t ParseCount(const std::string& text, uint64_t max, const char* what) {
    uint64_t value = 0;
    try {
        value = ParseUnsigned<uint64_t>(text, max, what);
    } catch (const TUsageError&) {
    }
    if (value == 0)
        throw TUsageError(std::string(what) + ": '" + text + "' is not a whole number from 1 to " +
                          std::to_string(max));
    return value;
}

namespace {

TShard ParseShard(const std::string& text) {
    const size_t slash = text.find('/');
    const auto fail = [&text]() -> TUsageError {
        return TUsageError("--shard: '" + text +
                           "' is not K/N, shard K of N counted from 0 (0 <= K < N)");
    };
    if (slash == std::string::npos) throw fail();
    TShard shard;
    try {
        shard.Index = ParseUnsigned<uint64_t>(text.substr(0, slash), kMaxStudyGames, "--shard");
        shard.Count = ParseUnsigned<uint64_t>(text.substr(slash + 1), kMaxStudyGames, "--shard");
    } catch (const TUsageError&) {
        throw fail();
    }
    if (shard.Index >= shard.Count) throw fail();
    return shard;
}

} // namespace

TStudyConfig CheckStudyOptions(const TStudyOptions& o) {
    if (!o.Games) throw TUsageError(std::string(o.Command) + ": --games is required");
    TStudyConfig config;
    config.Games = ParseCount(*o.Games, kMaxStudyGames, "--games");
    if (o.MaxSpins)
        config.MaxSpins = ParseUnsigned<uint64_t>(*o.MaxSpins, kMaxGameSpins, "--max-spins");
    config.Threads = o.Threads
                         ? static_cast<unsigned>(ParseCount(*o.Threads, kMaxThreads, "--threads"))
                         : DefaultStudyThreads();
    config.Method = ParseMethod(o.Method);
    config.Seed = ResolveStudySeed(o.Seed);
    CheckOneStandardOutput(o.HtmlPath, o.Json, o.CsvPath, "--csv");
    return config;
}

void WriteStudyReport(const std::string& report, bool toStandardError) {
    if (!toStandardError) return WriteWholeFile(TOutputFile::kStandardOutput, report);
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

std::optional<TShard> CheckShardOptions(const TStudyOptions& o, uint64_t games) {
    const std::string command = o.Command;
    if (o.PartialPath && o.Json)
        throw TUsageError(command + ": --partial writes no report, so --json does not apply");
    if (o.PartialPath && o.Exact)
        throw TUsageError(command + ": --partial writes no report, so --exact does not apply");
    if (o.PartialPath && o.HtmlPath)
        throw TUsageError(command + ": --partial writes no report, so --html does not apply");
    if (o.PartialPath && o.CsvPath)
        throw TUsageError(
            command + ": --partial writes the figures for merge instead, so --csv does not apply");
    if (!o.Shard && !o.PartialPath) return std::nullopt;
    TShard shard = o.Shard ? ParseShard(*o.Shard) : TShard{};
    shard.Games = ShardGames(shard.Index, shard.Count, games);
    return shard;
}

void AddPlayOptions(CLI::App& command, TStudyOptions& o, const std::string& whose) {
    command
        .add_option("--max-spins", o.MaxSpins,
                    "spins after which a game counts as unfinished (default 100000)")
        ->type_name("M");
    command
        .add_option("--threads", o.Threads,
                    "worker threads (default: the machine's hardware threads)")
        ->type_name("T");
    command
        .add_option(
            "--seed", o.Seed,
            "the " + whose +
                " seed S (0..18446744073709551615); without it, from the system's random source")
        ->type_name("S");
    command
        .add_option("--method", o.Method,
                    "procedure that processes every spin: auto or manual (default auto)")
        ->type_name("auto|manual");
    command.add_flag("--quiet", o.Quiet, "no progress display");
    command.add_flag("--exact", o.Exact,
                     "the exact answer beside each estimate (automatic method)");
    AddHtmlOption(command, o.HtmlPath);
}

CLI::App* AddStudyCommand(CLI::App& app, TStudyOptions& o) {
    CLI::App* study = app.add_subcommand(
        "study", "Plays many games, each on a random stream of its own, and reports how they end");
    study->add_option("--games", o.Games, "number of games N (game g plays stream g of the seed)")
        ->type_name("N");
    AddPlayOptions(*study, o, "study's");
    AddSettingOptions(*study, o.Settings);
    study->add_flag("--json", o.Json, "the report as one JSON object");
    study
        ->add_option("--csv", o.CsvPath,
                     "one CSV row per game, in game order; - for standard output")
        ->type_name("FILE");
    study->add_option("--shard", o.Shard, "play only shard K of N (K/N, 0 <= K < N) of the games")
        ->type_name("K/N");
    study
        ->add_option(
            "--partial", o.PartialPath,
            "the shard's exact figures and rows for terzine-sim merge, instead of a report")
        ->type_name("FILE");
    return study;
}

int RunStudyCommand(const TStudyOptions& options) {
    TSweepConfig config;
    try {
        TStudyConfig study = CheckStudyOptions(options);
        const std::optional<TShard> shard = CheckShardOptions(options, study.Games);
        study.Settings = ResolveSettings(options.Settings);
        config = StudySweep(study, shard);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        return PlayRun(config, options);
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
