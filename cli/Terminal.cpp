/*
 * Turns stop signals into a flag that long work can poll, and draws progress on standard error. A
 * guard clears the shared atomics and installs the handler; the handler stores the signal's number
 * and raises the flag, and the guard's destructor puts the former handlers back. Since flag and
 * number are global, two guards must not overlap.
 */
#include "cli/Terminal.h"

#include "cli/CommandLine.h"
#include "core/Platform.h"
#include "core/TextFile.h"
#include "study/StudyProgress.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {

namespace {

// The one piece of global state: a signal handler can reach nothing else.
std::atomic<bool> InterruptRequested{false};
std::atomic<int> InterruptSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the stop flag must be safe to set in a signal handler");

// Ctrl+C, what a cluster or `kill` sends first, and a closed terminal.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnInterrupt(int signal) {
    int none = 0;
    // Only the first signal's number is kept: SIGTERM after Ctrl+C finds 2 here instead of 0 and
    // changes nothing. The number goes in before the flag, so whoever sees the flag raised also
    // finds its signal.
    InterruptSignal.compare_exchange_strong(none, signal);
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
        // An empty value parses as 0 and "7x" leaves end on the x, so both are refused. The range
        // check comes before the cast to int, which could turn a large number into some other
        // descriptor.
        if (*end != '\0' || fd <= STDERR_FILENO || fd > INT_MAX ||
            ::fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode))
            return -1;
        return static_cast<int>(fd);
    }();
    return descriptor;
}

// Lasts for the whole process: a new guard does not reset it, so "ready" is sent at most once.
std::atomic<bool> ReadySaid{false};

} // namespace

TInterruptGuard::TInterruptGuard() {
    // Cleared before the handlers go in, or a signal arriving in between would be wiped out.
    InterruptRequested.store(false);
    InterruptSignal.store(0);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &action, &Previous[i]);
}

TInterruptGuard::~TInterruptGuard() {
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        ::sigaction(kStopSignals[i], &Previous[i], nullptr);
}

int TInterruptGuard::Signal() const {
    return InterruptSignal.load();
}

int ExitStatusOfSignal(int signal) {
    return signal > 0 ? 128 + signal : kExitInterrupted;
}

const std::atomic<bool>& TInterruptGuard::Flag() const {
    return InterruptRequested;
}

bool TInterruptGuard::UnderWayWanted() const {
    return ReadyPipe() >= 0 && !ReadySaid.load();
}

void TInterruptGuard::SayUnderWay() const {
    // The exchange lets a single caller through, even when several threads arrive together.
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
    // Needs done within 0 to 1, or one of the two lengths turns negative. The cast rounds down:
    // 0.99 fills 29 of 30 places.
    const int filled = static_cast<int>(done * kWidth);
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    // The escape code erases what a longer earlier line left on the right.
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
    return !quiet && IsTerminal(STDERR_FILENO);
}

int FailInterruptedPartial(const std::string& name) {
    return Fail(kExitInterrupted,
                "interrupted: " + name +
                    " was not written, since a partial file must hold its whole shard");
}

void WriteStudyReport(const std::string& report, bool toStandardError) {
    if (!toStandardError) return WriteWholeFile(TOutputFile::kStandardOutput, report);
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fflush(stderr);
}

} // namespace terzine
