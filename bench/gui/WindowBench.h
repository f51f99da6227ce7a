#pragma once

// What the window benchmarks share: finding a control, running the event
// loop for a while or until something holds, the main window's 1 ms run and
// the bare timer it is held to, and the spread of timings.

#include "ui/fmMain.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QObject>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace terzine::bench {

// Only guards against a hang.
constexpr int kHangGuardMs = 60000;

template <typename T> T* Find(const QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "%s: no control %s\n", qPrintable(QCoreApplication::applicationName()),
                     name);
        std::exit(2);
    }
    return found;
}

// The settings file in `folder`: the program's defaults but for the stop
// levels.
inline void WriteSettings(const QString& folder, const char* stopWin, const char* stopLoss) {
    QFile file(folder + QStringLiteral("/MorlanVestri.ini"));
    if (!file.open(QIODevice::WriteOnly)) std::exit(2);
    file.write(QByteArray("REVISIONE = 1\r\nSTOP WIN = ") + stopWin + "\r\nSTOP LOSS = " +
               stopLoss + "\r\nPUNTATA BASE = 1\r\nMAX PUNTATA = 64\r\nLIVELLO RISCHIO = 5\r\n");
}

// Stop levels out of reach: the main window's run goes on through a
// measurement instead of ending in a message box.
inline void WriteFarSettings(const QString& folder) {
    WriteSettings(folder, "2147483647", "2147483647");
}

inline double SecondsSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

inline double MillisecondsSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

inline const char* Verdict(bool met) {
    return met ? "met" : "NOT met";
}

// Runs the event loop until `done` holds, checking it every millisecond;
// exits when it does not come within kHangGuardMs.
inline void RunUntil(const std::function<bool()>& done, const char* what) {
    QEventLoop loop;
    QTimer check;
    check.setTimerType(Qt::PreciseTimer);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    check.start(1);
    QTimer::singleShot(kHangGuardMs, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    if (!done()) {
        std::fprintf(stderr, "%s: %s did not come within %d s\n",
                     qPrintable(QCoreApplication::applicationName()), what, kHangGuardMs / 1000);
        std::exit(1);
    }
}

inline void RunFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// From a click on `button` until `sender` emits `signal`, awaited on the
// signal rather than polled: a thread waking every few milliseconds would
// change the share of the processors the process gets, and the figure.
template <typename Sender, typename Signal>
double MillisecondsFromClickUntil(QAbstractButton& button, const Sender* sender, Signal signal) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    button.click();
    loop.exec();
    return MillisecondsSince(clock);
}

// Ticks a second of a bare 1 ms timer alone in the event loop for
// `seconds`: the most a run at 1 ms can give on this machine.
inline double BareTimerTicksPerSecond(int seconds) {
    QTimer bare;
    bare.setTimerType(Qt::PreciseTimer);
    int64_t ticks = 0;
    QObject::connect(&bare, &QTimer::timeout, [&ticks] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    bare.start(1);
    RunFor(seconds * 1000);
    bare.stop();
    return static_cast<double>(ticks) / SecondsSince(clock);
}

// Spins a second of the main window's run at 1 ms for `seconds`.
inline double WindowRunSpinsPerSecond(TfrmMain& window, int seconds) {
    Find<QScrollBar>(window, "sb")->setValue(1);
    const int64_t before = window.Session().Game().SpinCount;
    QElapsedTimer clock;
    clock.start();
    Find<QAbstractButton>(window, "cmdSimula")->click();
    RunFor(seconds * 1000);
    Find<QAbstractButton>(window, "cmdStop")->click();
    const int64_t spins = window.Session().Game().SpinCount - before;
    return static_cast<double>(spins) / SecondsSince(clock);
}

struct TSpread {
    double Median;
    double Slowest;
};

inline TSpread SpreadOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples.back()};
}

// Prints "WHAT: median M UNIT, slowest S UNIT (goal <= GOAL UNIT: met)",
// with `decimals` digits; true when the slowest sample is within `goal`.
inline bool JudgeSlowest(const char* what, std::vector<double> samples, double goal,
                         const char* unit, int decimals) {
    const TSpread spread = SpreadOf(std::move(samples));
    const bool met = spread.Slowest <= goal;
    std::printf("%s: median %.*f %s, slowest %.*f %s (goal <= %.0f %s: %s)\n", what, decimals,
                spread.Median, unit, decimals, spread.Slowest, unit, goal, unit, Verdict(met));
    return met;
}

} // namespace terzine::bench
