#pragma once

// The Monte Carlo study: many independent games of the method, each on a
// random stream of its own (study/GameStream.h), played on several threads and gathered in game
// order, so the figures never depend on the number of threads.

#include "study/SimRun.h"
#include "study/StudyStats.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace terzine {

struct TStudyConfig {
    // Games FirstGame .. FirstGame + Games - 1 are played, each on the
    // stream of its own number: a shard of a larger study plays its share
    // exactly as the whole study would.
    uint64_t FirstGame = 0;
    uint64_t Games = 1;
    uint64_t MaxSpins = 100000;
    unsigned Threads = 1;
    // Names the games' streams (study/GameStream.h).
    uint64_t Seed = 0;
    TMethod Method = TMethod::Auto;
    TRunSettings Settings;
};

// The most games a study may be asked for: each has a stream of its own.
constexpr uint64_t kMaxStudyGames = UINT64_MAX;
// The most spins a game may be asked to last: spins are counted in 64
// signed bits.
constexpr uint64_t kMaxGameSpins = INT64_MAX;

// One thread for each CPU the process may use (core/AllowedCpus.h): those
// it may run on, fewer under a cgroup CPU quota, at least one. Studies,
// sweeps and the exact pool start with it when not told otherwise.
unsigned DefaultStudyThreads();

// A seed from the clock, for a single run given none; reported with the
// figures, it lets them be repeated.
uint32_t ClockSeed();

// A study's seed when none is given: 64 bits from the system's random
// source, so that studies started at the same moment differ. Reported with
// the figures, it lets them be repeated.
uint64_t RandomStudySeed();

// Plays game `index` on its own stream (study/GameStream.h), from a new game
// after ResetGame until a stop or `MaxSpins` spins. Returns nothing when `stop` was raised before
// the game ended, since an interrupted game would bias the figures. This is the plain TGame loop;
// RunStudy plays automatic games with PlayAutoGames (study/FastGame.h), which must give exactly the
// same results.
std::optional<TGameResult> PlayStudyGame(const TStudyConfig& config, uint64_t index,
                                         const std::atomic<bool>& stop);

// Plays game `index` as PlayStudyGame does, calling `onSpin` after every
// spin with the balance and the stake the spin was played with (0 when not
// attacked), as the balance chart shows a game.
TGameResult ReplayStudyGame(const TStudyConfig& config, uint64_t index,
                            const std::function<void(int64_t balance, int64_t stake)>& onSpin);

struct TStudyProgress {
    uint64_t GamesDone = 0;
    uint64_t GamesTotal = 0;
    uint64_t Spins = 0;
    std::chrono::steady_clock::duration Elapsed{};
};

struct TStudyCallbacks {
    // Every game of the result, in game order, on one thread at a time.
    std::function<void(const TGameResult&)> OnGame;
    // About ten times a second, on the thread that called RunStudy.
    std::function<void(const TStudyProgress&)> OnProgress;
    // After every few games gathered, on the thread that gathered them and
    // after OnGame saw them: the figures of every game so far, a prefix of
    // the study that a checkpoint can keep.
    std::function<void(const TStudyStats&)> OnGathered;
    // First thing on every thread that plays games, before its first game:
    // where a window lowers their priority. It must not touch the figures.
    std::function<void()> OnWorkerStart;
};

struct TStudyOutcome {
    TStudyStats Stats;
    // Games 0 .. GamesDone-1 were played; fewer than asked when interrupted.
    uint64_t GamesDone = 0;
    bool Interrupted = false;
    std::chrono::steady_clock::duration Elapsed{};
};

// Plays the games on `config.Threads` threads. Once `stop` is raised no new
// game starts, and the outcome covers exactly the games before the first one
// that did not finish. The first `done.Games` games are not played again:
// `done` holds their figures, as a checkpoint kept them, and the outcome is
// that of a study never stopped.
TStudyOutcome RunStudy(const TStudyConfig& config, const std::atomic<bool>& stop,
                       const TStudyCallbacks& callbacks = {}, TStudyStats done = {});

} // namespace terzine
