// The window at long runs, offscreen:
//   QT_QPA_PLATFORM=offscreen gui_bench [LINES [SECONDS]]
//   QT_QPA_PLATFORM=offscreen gui_bench --run-spins SPINS
// The game's journal is kept, as the program keeps it. With LINES spins listed (1000000 unless
// given) it measures one spin with its listing, procedure and refresh (painting coalesced to the
// frame, as the window runs), the same spin with what it changed painted at once, the memory of the
// two lists and the undo history per listed spin, and the spins per second of a run at 1 ms against
// the ticks per second of a bare 1 ms timer alone, measured just before; then, with the chart
// window open, one repaint of the chart, the same 1 ms run, the chart's paints for a burst of spins
// made within one pass of the event loop (goal: one; the bench exits non-zero when a burst takes
// more, or its paint does not show it), and one undo. With --run-spins it makes
// SPINS spins with the window's own run (its timer, event loop and coalesced painting) and reports
// the window's history memory per spin and the process's peak memory.
#include "bench/gui/WindowBench.h"
#include "ui/BalanceChart.h"
#include "ui/GameKeeper.h"
#include "ui/SideWindows.h"
#include "ui/fmGrafico.h"
#include "ui/fmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace terzine;
using namespace terzine::bench;

namespace {

constexpr double kSpinGoalMs = 1.0;
constexpr double kBytesGoal = 16.0;
// Of a bare 1 ms timer's rate: the window alone, and with the chart open.
constexpr double kRateGoal = 0.95;
constexpr double kRateGoalWithChart = 0.80;
constexpr double kChartRepaintGoalMs = 16.0;
constexpr double kUndoGoalMs = 10.0;
// Spins made between two frames are painted together.
constexpr int kBurstSpins = 50;
constexpr int kBursts = 20;
constexpr int kPaintsPerBurstGoal = 1;
// A dozen frames: the time a burst is given to paint.
constexpr int kBurstSettleMs = 200;

// Median of `rounds` timings of `count` calls, in milliseconds per call.
template <typename F> double MedianMs(int rounds, int count, F&& call) {
    std::vector<double> samples;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < count; ++i)
            call();
        samples.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6 / count);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

struct TRate {
    double Spins;
    double Ticks;
};

// The window's run at 1 ms for `seconds`, beside (just after) a bare 1 ms
// timer alone for as long, so that both see the same machine.
TRate RunAtOneMillisecond(TfrmMain& window, int seconds) {
    const double ticks = BareTimerTicksPerSecond(seconds);
    return {WindowRunSpinsPerSecond(window, seconds), ticks};
}

struct TBurstPaints {
    int Fewest = 0;
    int Most = 0;
    // Every burst's latest paint showed its last spin.
    bool Shown = true;
};

// Bursts of spins made within one pass of the event loop, as a fast run makes
// them between two frames, each given a dozen frames to paint: the chart's
// paints for each.
TBurstPaints PaintsPerBurst(TfrmMain& window, const TBalanceChart& chart) {
    auto* random = Find<QAbstractButton>(window, "cmdRandom");
    RunFor(kBurstSettleMs); // whatever the run before left to paint
    TBurstPaints paints{kBursts * kBurstSpins, 0, true};
    for (int burst = 0; burst < kBursts; ++burst) {
        const int before = chart.PaintCount();
        for (int spin = 0; spin < kBurstSpins; ++spin)
            random->click();
        RunFor(kBurstSettleMs);
        const int painted = chart.PaintCount() - before;
        paints.Fewest = std::min(paints.Fewest, painted);
        paints.Most = std::max(paints.Most, painted);
        paints.Shown = paints.Shown && !chart.PaintedColumns().empty() &&
                       chart.PaintedColumns().back().LastSpin == window.Session().Game().SpinCount;
    }
    return paints;
}

// Peak resident memory of the process so far, in KiB.
long PeakRssKib() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Makes `spins` spins through the window's run, the road of the 1 ms run:
// its own timer, set to fire at every pass of the event loop so that
// millions of spins take minutes instead of hours.
double RunSpins(TfrmMain& window, int64_t spins) {
    auto* timer = Find<QTimer>(window, "tmr");
    const int64_t target = window.Session().Game().SpinCount + spins;
    QEventLoop loop;
    QObject::connect(timer, &QTimer::timeout, &loop, [&] {
        if (window.Session().Game().SpinCount < target) return;
        Find<QAbstractButton>(window, "cmdStop")->click();
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    Find<QAbstractButton>(window, "cmdSimula")->click();
    timer->setInterval(0);
    loop.exec();
    window.PaintNow();
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

int MeasureRunRoad(TfrmMain& window, int64_t spins, const int& boxes) {
    const long rssBefore = PeakRssKib();
    const double seconds = RunSpins(window, spins);
    const long rssAfter = PeakRssKib();
    const size_t listed = window.Session().Spins().NumberCount();
    const double bytesPerSpin =
        static_cast<double>(window.Session().HistoryMemoryBytes()) / static_cast<double>(listed);
    const double rssPerSpin =
        static_cast<double>(rssAfter - rssBefore) * 1024.0 / static_cast<double>(spins);
    std::printf("run road: %lld spins in %.1f s (%.2f us a spin), %zu listed\n",
                static_cast<long long>(window.Session().Game().SpinCount), seconds,
                seconds * 1e6 / static_cast<double>(spins), listed);
    std::printf(
        "lists, undo history and chart data: %zu bytes, %.1f bytes a spin (goal <= %.0f: %s)\n",
        window.Session().HistoryMemoryBytes(), bytesPerSpin, kBytesGoal,
        Verdict(bytesPerSpin <= kBytesGoal));
    std::printf("peak RSS: %ld KiB before the run, %ld KiB after: %.1f bytes a spin\n", rssBefore,
                rssAfter, rssPerSpin);
    if (boxes > 0) std::printf("warning: %d message boxes opened during the run\n", boxes);
    return static_cast<int64_t>(listed) == spins ? 0 : 1;
}

// The chart window open beside the main one: its repaint over the whole
// game, the 1 ms run while it follows the game, its paints for a burst of
// spins, and one "Annulla" (which replays up to a checkpoint's worth of
// spins). False when a burst missed its goal.
bool MeasureWithChart(TfrmMain& window, int seconds) {
    TfrmGrafico& chart = window.SideWindows().ShowGrafico();
    QElapsedTimer exposing;
    exposing.start();
    while (!chart.windowHandle()->isExposed() && exposing.elapsed() < 5000)
        QCoreApplication::processEvents();
    const size_t listed = window.Session().Spins().NumberCount();
    const double repaintMs = MedianMs(7, 5, [&] { chart.Chart().repaint(); });
    const int paintsBeforeRun = chart.Chart().PaintCount();
    const TRate rate = RunAtOneMillisecond(window, seconds);
    const double ratio = rate.Ticks > 0 ? rate.Spins / rate.Ticks : 0;
    const double runPaintsPerSecond =
        static_cast<double>(chart.Chart().PaintCount() - paintsBeforeRun) / seconds;
    const TBurstPaints bursts = PaintsPerBurst(window, chart.Chart());
    const bool burstsMet =
        bursts.Most <= kPaintsPerBurstGoal && bursts.Fewest >= kPaintsPerBurstGoal && bursts.Shown;
    // The slowest undo replays a whole stretch between checkpoints: take
    // spins back until the newest one is the last of a stretch, then time
    // the next few.
    auto* annulla = Find<QAbstractButton>(window, "cmdAnnulla");
    while (window.Session().Spins().NumberCount() % TUndoHistory::kCheckpointSpins != 0)
        annulla->click();
    std::vector<double> undos;
    for (int i = 0; i < 50; ++i) {
        QElapsedTimer clock;
        clock.start();
        annulla->click();
        undos.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(undos.begin(), undos.end());
    std::printf("chart repaint at %zu spins: %.2f ms (goal <= %.0f ms: %s)\n", listed, repaintMs,
                kChartRepaintGoalMs, Verdict(repaintMs <= kChartRepaintGoalMs));
    std::printf("run at 1 ms with the chart open for %d s: %.0f spins/s, bare 1 ms timer alone "
                "%.0f ticks/s, ratio "
                "%.3f (goal >= %.2f: %s)\n",
                seconds, rate.Spins, rate.Ticks, ratio, kRateGoalWithChart,
                Verdict(ratio >= kRateGoalWithChart));
    std::printf("(for scale: the chart painted %.1f times a second during that run; once a frame "
                "of 16 ms is 62.5)\n",
                runPaintsPerSecond);
    std::printf("chart paints for a burst of %d spins in one pass of the event loop, %d bursts: "
                "%d to %d, %s (goal %d: %s)\n",
                kBurstSpins, kBursts, bursts.Fewest, bursts.Most,
                bursts.Shown ? "the last spin shown" : "the last spin NOT shown",
                kPaintsPerBurstGoal, Verdict(burstsMet));
    // Each of these replays nearly a whole stretch; the median keeps one
    // preemption by a busy machine out of the figure.
    std::printf("undo at %zu spins, replaying %zu..%zu spins: median %.3f ms (goal <= %.0f ms: "
                "%s), slowest %.3f ms\n",
                window.Session().Spins().NumberCount(), TUndoHistory::kCheckpointSpins - 50,
                TUndoHistory::kCheckpointSpins - 1, undos[undos.size() / 2], kUndoGoalMs,
                Verdict(undos[undos.size() / 2] <= kUndoGoalMs), undos.back());
    return burstsMet;
}

// False when a goal that fails the bench was missed.
bool MeasureListed(TfrmMain& window, long lines, int seconds, const int& boxes) {
    auto* random = Find<QAbstractButton>(window, "cmdRandom");
    QElapsedTimer fill;
    fill.start();
    for (long i = 0; i < lines; ++i)
        random->click();
    window.PaintNow();
    const double fillSeconds = static_cast<double>(fill.nsecsElapsed()) / 1e9;
    const size_t listed = window.Session().Spins().NumberCount();

    const double spinMs = MedianMs(7, 2000, [&] { random->click(); });
    const double paintedSpinMs = MedianMs(7, 100, [&] {
        random->click();
        window.PaintNow();
    });
    const double repaintMs = MedianMs(7, 20, [&] { window.repaint(); });
    const double bytesPerSpin = static_cast<double>(window.Session().HistoryMemoryBytes()) /
                                static_cast<double>(window.Session().Spins().NumberCount());
    const TRate rate = RunAtOneMillisecond(window, seconds);
    const double ratio = rate.Ticks > 0 ? rate.Spins / rate.Ticks : 0;

    std::printf("listed spins: %zu (filled in %.1f s, %.2f us a spin)\n", listed, fillSeconds,
                fillSeconds * 1e6 / static_cast<double>(lines));
    std::printf("one spin at %zu lines (listing, procedure, refresh; painting once a frame): %.4f "
                "ms (goal < %.0f ms: %s)\n",
                listed, spinMs, kSpinGoalMs, Verdict(spinMs < kSpinGoalMs));
    std::printf("one spin with what it changed painted at once:                    %.4f ms (goal < "
                "%.0f ms: %s)\n",
                paintedSpinMs, kSpinGoalMs, Verdict(paintedSpinMs < kSpinGoalMs));
    std::printf("(for scale: a repaint of the whole window takes %.3f ms, so painting is held to "
                "one a frame)\n",
                repaintMs);
    std::printf("lists, undo history and chart data: %zu bytes, %.1f bytes a listed spin (goal <= "
                "%.0f: %s)\n",
                window.Session().HistoryMemoryBytes(), bytesPerSpin, kBytesGoal,
                Verdict(bytesPerSpin <= kBytesGoal));
    std::printf("run at 1 ms for %d s: %.0f spins/s, bare 1 ms timer alone %.0f ticks/s, ratio "
                "%.3f (goal >= %.2f: %s)\n",
                seconds, rate.Spins, rate.Ticks, ratio, kRateGoal, Verdict(ratio >= kRateGoal));
    const bool chartMet = MeasureWithChart(window, seconds);
    if (boxes > 0) std::printf("warning: %d message boxes opened during the measurements\n", boxes);
    return chartMet;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool runRoad = argc > 1 && std::strcmp(argv[1], "--run-spins") == 0;
    const long lines = !runRoad && argc > 1 ? std::atol(argv[1]) : 1000000;
    const int seconds = !runRoad && argc > 2 ? std::atoi(argv[2]) : 5;
    const int64_t runSpins = runRoad && argc > 2 ? std::atoll(argv[2]) : 0;
    if (runRoad && runSpins <= 0) {
        std::fprintf(stderr, "gui_bench: --run-spins needs a positive number of spins\n");
        return 2;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(config.path()));
    WriteFarSettings(config.path());

    TfrmMain window;
    // Every figure below with the journal on, as the program plays.
    TGameKeeper keeper(window, std::nullopt);
    window.show();
    // Until the window is exposed Qt skips painting it, which would flatter
    // every figure below.
    QElapsedTimer exposing;
    exposing.start();
    while (!window.windowHandle()->isExposed() && exposing.elapsed() < 5000)
        QCoreApplication::processEvents();
    if (!window.windowHandle()->isExposed()) {
        std::fprintf(stderr, "gui_bench: the window was never exposed\n");
        return 2;
    }
    Find<QCheckBox>(window, "chkFerma")->setChecked(false);
    int boxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ++boxes;
            box->accept();
        }
    });
    closer.start(50);

    const int status = runRoad ? MeasureRunRoad(window, runSpins, boxes)
                               : (MeasureListed(window, lines, seconds, boxes) ? 0 : 1);
    keeper.Finish();
    return status;
}
