// The compare window, offscreen:   QT_QPA_PLATFORM=offscreen confronto_bench [--runs R]
// 1. From "Avvia" to the exact answers of the ten risk levels at the default
//    settings with no games shown, R times (5). Goal: 3 s, judged on the
//    slowest run.
// 2. The main window's 1 ms run beside a comparison that plays its games on
//    every thread, against a bare 1 ms timer alone for as long: the run's
//    spins a second over the timer's ticks a second. Goal: at least 0.8.
// 3. A 10 x 10 grid of exact answers (stop loss 100..1000 by 100, risk
//    1..10): solved to the end while a 16 ms timer stands for the frames,
//    whose longest gap is reported; then R times "Ferma" once a few cells are
//    solved, until the window shows the cells done. Goal: 100 ms, judged on
//    the slowest run.
// It exits non-zero when a goal is missed.
#include "bench/gui/WindowBench.h"
#include "job/StudyJob.h"
#include "ui/SideWindows.h"
#include "ui/WindowStudy.h"
#include "ui/fmConfronto.h"
#include "ui/fmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace terzine;
using namespace terzine::bench;

namespace {

constexpr double kTenAnswersGoalS = 3;
constexpr double kPaceGoal = 0.8;
constexpr double kStopGoalMs = 100;
constexpr int kRunSeconds = 3;
constexpr int kFrameMs = 16;
// Cells solved before "Ferma": the pool well into its work.
constexpr uint64_t kCellsBeforeStop = 3;

const QString kTenRisks = QStringLiteral("1..10");
const QString kTenStopLosses = QStringLiteral("100,200,300,400,500,600,700,800,900,1000");

// The lists and games typed into the window, every other setting as the
// game has it.
void Type(TfrmConfronto& confronto, const QString& risks, const QString& stopLosses,
          const QString& games) {
    Find<QLineEdit>(confronto, "txt_risk")->setText(risks);
    if (!stopLosses.isEmpty()) Find<QLineEdit>(confronto, "txt_stop_loss")->setText(stopLosses);
    Find<QLineEdit>(confronto, "txtPartite")->setText(games);
    Find<QLineEdit>(confronto, "txtSeme")->setText(QStringLiteral("1"));
}

// From a click on `button` until the window shows the comparison's end.
double MillisecondsToTheEnd(TfrmConfronto& confronto, const char* button) {
    return MillisecondsFromClickUntil(*Find<QAbstractButton>(confronto, button), &confronto,
                                      &TfrmConfronto::ComparisonEnded);
}

double SecondsToTheEnd(TfrmConfronto& confronto) {
    return MillisecondsToTheEnd(confronto, "cmdAvvia") / 1000;
}

bool TenExactAnswers(TfrmConfronto& confronto, int runs) {
    Type(confronto, kTenRisks, QString(), QStringLiteral("0"));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        times.push_back(SecondsToTheEnd(confronto));
        std::printf("run %d: ten exact answers in %.3f s\n", run + 1, times.back());
    }
    return JudgeSlowest("\"Avvia\" to the exact answers of risk 1..10", times, kTenAnswersGoalS,
                        "s", 3);
}

bool PaceBesideAComparison(TfrmMain& window, TfrmConfronto& confronto) {
    const double bare = BareTimerTicksPerSecond(kRunSeconds);
    // Games far too many to end: every thread plays through the measurement.
    Type(confronto, kTenRisks, QString(), QStringLiteral("1000000000"));
    Find<QAbstractButton>(confronto, "cmdAvvia")->click();
    Find<QCheckBox>(window, "chkFerma")->setChecked(false);
    const double run = WindowRunSpinsPerSecond(window, kRunSeconds);
    if (!Find<QAbstractButton>(confronto, "cmdFerma")->isEnabled()) {
        std::fprintf(stderr, "confronto_bench: the comparison ended before the window's run\n");
        std::exit(1);
    }
    Find<QAbstractButton>(confronto, "cmdFerma")->click();
    RunUntil([&] { return Find<QAbstractButton>(confronto, "cmdAvvia")->isEnabled(); },
             "the stopped comparison");
    const double pace = run / bare;
    const bool met = pace >= kPaceGoal;
    std::printf("main window's 1 ms run beside a comparison on every thread: %.0f spins/s, a bare "
                "1 ms timer alone: %.0f ticks/s, pace %.3f (goal >= %.1f: %s)\n",
                run, bare, pace, kPaceGoal, Verdict(met));
    return met;
}

// The longest gap between two ticks of a frame timer while the 10 x 10 grid
// is solved to its end.
void WholeGrid(TfrmConfronto& confronto) {
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceLast;
    double longest = 0;
    QObject::connect(&frames, &QTimer::timeout, [&] {
        longest = std::max(longest, MillisecondsSince(sinceLast));
        sinceLast.restart();
    });
    sinceLast.start();
    frames.start(kFrameMs);
    const double seconds = SecondsToTheEnd(confronto);
    frames.stop();
    std::printf("10 x 10 grid of exact answers solved in %.1f s; longest gap between %d ms "
                "frames: %.1f ms\n",
                seconds, kFrameMs, longest);
}

bool StopInTheGrid(TfrmConfronto& confronto, int runs) {
    std::vector<double> stops;
    for (int run = 0; run < runs; ++run) {
        Find<QAbstractButton>(confronto, "cmdAvvia")->click();
        RunUntil(
            [&] {
                const TWindowStudy* job = confronto.Comparison();
                return job && job->ExactCellsDone() >= kCellsBeforeStop;
            },
            "the first exact answers");
        stops.push_back(MillisecondsToTheEnd(confronto, "cmdFerma"));
        std::printf("run %d: \"Ferma\" to the cells done shown: %.1f ms\n", run + 1, stops.back());
    }
    return JudgeSlowest("\"Ferma\" in a 10 x 10 grid of exact answers", stops, kStopGoalMs, "ms",
                        1);
}

int ParseRuns(const QStringList& args) {
    if (args.size() == 1) return 5;
    if (args.size() == 3 && args[1] == QStringLiteral("--runs") && args[2].toInt() > 0)
        return args[2].toInt();
    std::fprintf(stderr, "usage: confronto_bench [--runs R]\n");
    std::exit(2);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int runs = ParseRuns(QCoreApplication::arguments());
    QTemporaryDir config, state;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    bool met = true;
    {
        WriteSettings(config.path(), "50", "1000");
        TfrmMain window;
        window.show();
        TfrmConfronto& confronto = window.SideWindows().ShowConfronto();
        met = TenExactAnswers(confronto, runs) && met;
        Type(confronto, kTenRisks, kTenStopLosses, QStringLiteral("0"));
        WholeGrid(confronto);
        met = StopInTheGrid(confronto, runs) && met;
    }
    {
        WriteFarSettings(config.path());
        TfrmMain window;
        window.show();
        TfrmConfronto& confronto = window.SideWindows().ShowConfronto();
        met = PaceBesideAComparison(window, confronto) && met;
    }
    return met ? 0 : 1;
}
