// The study window against terzine-sim on the same study, offscreen:
//   QT_QPA_PLATFORM=offscreen studio_bench [--sim PATH] [--games N] [--seed S] [--runs R]
// Plays N games (20000 unless given) of the default settings from seed S
// (0..2^64-1, 1 unless given) in the window, from "Avvia" to the shown result, and as
// `terzine-sim study --quiet --json --exact` (the window solves the exact
// answer alongside, as --exact does) from its start to its exit, in turn R
// times (5), each side first in every other run, both on all hardware
// threads. It reports the best wall time
// and processor time of each, the ratio of the wall times against the goal
// of 10 %, and whether the two reports agree apart from their timings.
// Then, in a window whose stop levels are out of reach, R times over a study
// of 10^9 games of at most 1000 spins: the time from "Avvia" to the first
// progress that shows the time left (goal 1 s) and from "Ferma" to the
// partial result shown (goal 100 ms), judged on the slowest run; and the
// main window's 1 ms run beside such a study on every thread (goal 100
// spins a second). It exits non-zero when the reports differ or one of these
// goals is missed.
#include "bench/gui/WindowBench.h"
#include "ui/SideWindows.h"
#include "ui/WindowStudy.h"
#include "ui/fmMain.h"
#include "ui/fmStudio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <vector>

using namespace terzine;
using namespace terzine::bench;

namespace {

constexpr double kRatioGoal = 0.10;
constexpr double kFirstProgressGoalMs = 1000;
constexpr double kStopGoalMs = 100;
constexpr double kSpinsDuringStudyGoal = 100;
// The window's run and the study it runs beside.
constexpr int kRunSeconds = 3;
const QString kLongStudyGames = QStringLiteral("1000000000");
const QString kLongStudySpins = QStringLiteral("1000");

struct TOptions {
    QString Sim = QStringLiteral(TERZINE_SIM_PATH);
    QString Games = QStringLiteral("20000");
    QString Seed = QStringLiteral("1");
    int Runs = 5;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: studio_bench [--sim PATH] [--games N] [--seed S] [--runs R]\n");
    std::exit(2);
}

TOptions ParseOptions(const QStringList& args) {
    TOptions options;
    for (qsizetype i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) Usage();
        const QString& value = args[i + 1];
        if (args[i] == QStringLiteral("--sim"))
            options.Sim = value;
        else if (args[i] == QStringLiteral("--games"))
            options.Games = value;
        else if (args[i] == QStringLiteral("--seed"))
            options.Seed = value;
        else if (args[i] == QStringLiteral("--runs"))
            options.Runs = std::max(1, value.toInt());
        else
            Usage();
    }
    return options;
}

// The report without its timings. The seed is compared as its digits: a
// JSON number past 2^53 does not survive QJsonValue.
QJsonObject WithoutTimings(const QByteArray& report) {
    QJsonObject object = QJsonDocument::fromJson(report).object();
    object.remove(QStringLiteral("performance"));
    object[QStringLiteral("seed")] = QRegularExpression(QStringLiteral("\"seed\":(\\d+)"))
                                         .match(QString::fromUtf8(report))
                                         .captured(1);
    return object;
}

struct TTimes {
    double Wall = std::numeric_limits<double>::max();
    double Processor = std::numeric_limits<double>::max();

    TTimes BestWith(const TTimes& other) const {
        return {std::min(Wall, other.Wall), std::min(Processor, other.Processor)};
    }
};

// User and system time of this process or of its waited-for children.
double ProcessorSeconds(int who) {
    rusage usage{};
    ::getrusage(who, &usage);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// From the click on "Avvia" until the window shows the result. The end is
// awaited on the window's signal, not polled: a thread waking every few
// milliseconds changes the share of the processors the scheduler gives the
// whole process, and with it the figure.
TTimes TimeWindow(TfrmStudio& studio) {
    QEventLoop loop;
    QObject::connect(&studio, &TfrmStudio::StudyEnded, &loop, &QEventLoop::quit);
    const double processor = ProcessorSeconds(RUSAGE_SELF);
    QElapsedTimer clock;
    clock.start();
    Find<QAbstractButton>(studio, "cmdAvvia")->click();
    loop.exec();
    return {SecondsSince(clock), ProcessorSeconds(RUSAGE_SELF) - processor};
}

// From the start of terzine-sim until its exit; its report in `report`.
TTimes TimeTerminal(const TOptions& o, QByteArray& report) {
    QProcess sim;
    const double processor = ProcessorSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    sim.start(o.Sim, {QStringLiteral("study"), QStringLiteral("--games"), o.Games,
                      QStringLiteral("--seed"), o.Seed, QStringLiteral("--quiet"),
                      QStringLiteral("--json"), QStringLiteral("--exact")});
    if (!sim.waitForFinished(-1) || sim.exitCode() != 0) {
        std::fprintf(stderr, "studio_bench: %s failed\n", qPrintable(o.Sim));
        std::exit(1);
    }
    const TTimes times{SecondsSince(clock), ProcessorSeconds(RUSAGE_CHILDREN) - processor};
    report = sim.readAllStandardOutput();
    return times;
}

void Report(const TOptions& o, const TTimes& window, const TTimes& terminal, bool same) {
    const double ratio = window.Wall / terminal.Wall;
    std::printf("study of %s games, seed %s, best of %d: window %.3f s (processor %.3f s), "
                "terzine-sim study %.3f s (processor %.3f s)\n",
                qPrintable(o.Games), qPrintable(o.Seed), o.Runs, window.Wall, window.Processor,
                terminal.Wall, terminal.Processor);
    std::printf("window / terzine-sim: %.3f (goal within %.0f %%: %s); reports agree: %s\n", ratio,
                kRatioGoal * 100, std::abs(ratio - 1) <= kRatioGoal ? "met" : "NOT met",
                same ? "yes" : "NO");
}

// The study window against terzine-sim on the same games; true when the
// two reports agree.
bool CompareWithTerminal(const TOptions& options) {
    TfrmMain window;
    window.show();
    TfrmStudio& studio = window.SideWindows().ShowStudio();
    Find<QLineEdit>(studio, "txtPartite")->setText(options.Games);
    Find<QLineEdit>(studio, "txtSeme")->setText(options.Seed);

    TTimes windowBest, terminalBest;
    QByteArray terminalReport;
    for (int run = 0; run < options.Runs; ++run) {
        // Each side goes first in every other run, so that neither always
        // finds the machine as the other left it.
        TTimes inWindow, inTerminal;
        if (run % 2 == 0) inWindow = TimeWindow(studio);
        inTerminal = TimeTerminal(options, terminalReport);
        if (run % 2 == 1) inWindow = TimeWindow(studio);
        std::printf(
            "run %d: window %.3f s (processor %.3f s), terzine-sim %.3f s (processor %.3f s)\n",
            run + 1, inWindow.Wall, inWindow.Processor, inTerminal.Wall, inTerminal.Processor);
        windowBest = windowBest.BestWith(inWindow);
        terminalBest = terminalBest.BestWith(inTerminal);
    }
    const QByteArray windowReport = QByteArray::fromStdString(studio.Study()->ReportJson());
    const bool same = WithoutTimings(windowReport) == WithoutTimings(terminalReport);
    Report(options, windowBest, terminalBest, same);
    return same;
}

// "Avvia" on a study far too long to end by itself, until the progress first
// shows the time left: the first figures of a running study, which need a
// gathered game.
double StartStudy(TfrmStudio& studio) {
    static const QRegularExpression timeLeft(QStringLiteral("\\d+:\\d\\d:\\d\\d"));
    const QLabel* progress = Find<QLabel>(studio, "lblAvanzamento");
    QElapsedTimer clock;
    clock.start();
    Find<QAbstractButton>(studio, "cmdAvvia")->click();
    RunUntil([&] { return timeLeft.match(progress->text()).hasMatch(); }, "the first progress");
    return MillisecondsSince(clock);
}

// "Ferma", until the window shows the partial result.
double StopStudy(TfrmStudio& studio) {
    return MillisecondsFromClickUntil(*Find<QAbstractButton>(studio, "cmdFerma"), &studio,
                                      &TfrmStudio::StudyEnded);
}

// The main window's 1 ms run beside a study on every thread, in spins a
// second.
double SpinsPerSecondDuringStudy(TfrmMain& window, TfrmStudio& studio) {
    StartStudy(studio);
    Find<QCheckBox>(window, "chkFerma")->setChecked(false);
    const double spinsPerSecond = WindowRunSpinsPerSecond(window, kRunSeconds);
    if (!Find<QAbstractButton>(studio, "cmdFerma")->isEnabled()) {
        std::fprintf(stderr, "studio_bench: the study ended before the window's run\n");
        std::exit(1);
    }
    StopStudy(studio);
    return spinsPerSecond;
}

// How the window answers while a study runs; true when every goal is met.
bool MeasureResponsiveness(const TOptions& options) {
    TfrmMain window;
    window.show();
    TfrmStudio& studio = window.SideWindows().ShowStudio();
    Find<QLineEdit>(studio, "txtPartite")->setText(kLongStudyGames);
    Find<QLineEdit>(studio, "txtBoules")->setText(kLongStudySpins);
    Find<QLineEdit>(studio, "txtSeme")->setText(options.Seed);

    std::vector<double> firstProgress, stop;
    for (int run = 0; run < options.Runs; ++run) {
        firstProgress.push_back(StartStudy(studio));
        // Every thread well into its games before "Ferma".
        RunFor(300);
        stop.push_back(StopStudy(studio));
        std::printf("run %d: first progress %.1f ms, Ferma %.1f ms\n", run + 1,
                    firstProgress.back(), stop.back());
    }
    const double spinsPerSecond = SpinsPerSecondDuringStudy(window, studio);

    const bool spinsMet = spinsPerSecond >= kSpinsDuringStudyGoal;
    std::printf("study of %s games of at most %s spins on %u threads, %d runs:\n",
                qPrintable(kLongStudyGames), qPrintable(kLongStudySpins), DefaultStudyThreads(),
                options.Runs);
    const bool progressMet = JudgeSlowest("\"Avvia\" to the first progress with the time left",
                                          firstProgress, kFirstProgressGoalMs, "ms", 1);
    const bool stopMet =
        JudgeSlowest("\"Ferma\" to the partial result shown", stop, kStopGoalMs, "ms", 1);
    std::printf("main window's run at 1 ms beside the study for %d s: %.0f spins/s (goal >= "
                "%.0f: %s)\n",
                kRunSeconds, spinsPerSecond, kSpinsDuringStudyGoal, Verdict(spinsMet));
    return progressMet && stopMet && spinsMet;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const TOptions options = ParseOptions(QCoreApplication::arguments());
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    // The program's default settings, so that both sides play the same games.
    WriteSettings(config.path(), "50", "1000");
    const bool same = CompareWithTerminal(options);
    WriteFarSettings(config.path());
    const bool responsive = MeasureResponsiveness(options);
    return same && responsive ? 0 : 1;
}
