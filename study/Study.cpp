#include "study/Study.h"

#include "core/AllowedCpus.h"
#include "core/Game.h"
#include "core/JoiningThread.h"
#include "core/Platform.h"
#include "core/Random.h"
#include "study/FastGame.h"
#include "study/GameStream.h"
#include "study/SpinLoop.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace terzine {

unsigned DefaultStudyThreads() {
    return AllowedCpus();
}

uint32_t ClockSeed() {
    TRandom rng;
    rng.Randomize();
    return rng.GetSeed();
}

uint64_t RandomStudySeed() {
    uint64_t seed = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&seed);
    for (size_t got = 0; got < sizeof seed;) {
        const int64_t read = SystemRandomBytes(bytes + got, sizeof seed - got);
        if (read > 0)
            got += static_cast<size_t>(read);
        else if (errno != EINTR)
            return (uint64_t{std::random_device{}()} << 32) | std::random_device{}();
    }
    return seed;
}

namespace {

// How often a long game looks at the stop flag: rarely enough to cost
// nothing, often enough that Ctrl+C is answered at once.
constexpr uint64_t kSpinsBetweenStopChecks = 1 << 16;

// A study's game on its stream, `onSpin(game, stake)` following every spin
// as PlaySpins says; nothing when `stop` was raised before the game ended.
template <typename TOnSpin>
std::optional<TGameResult> PlayGame(const TStudyConfig& config, uint64_t index,
                                    const std::atomic<bool>& stop, TOnSpin onSpin) {
    TQuietHost host;
    // The game draws nothing from this: its streets come from the stream.
    TRandom unused;
    TGame game(host, unused);
    TGameStream stream(config.Seed, index);
    config.Settings.ApplyTo(game);
    game.ResetGame();

    uint64_t played = 0;
    bool interrupted = false;
    const auto nextSpin = [&](TLoopSpin& next) {
        if (played == config.MaxSpins) return false;
        if (played % kSpinsBetweenStopChecks == 0 && stop.load(std::memory_order_relaxed)) {
            interrupted = true;
            return false;
        }
        ++played;
        const TStreamSpin spin = stream.Next();
        next = {spin.Number, spin.Streets};
        return true;
    };
    const TLoopEnd end = PlaySpins(game, config.Method, false, nextSpin, onSpin);
    if (interrupted) return std::nullopt;

    TGameResult result;
    result.Index = index;
    result.End = end.Stop.value_or(TGameEnd::Unfinished);
    result.Spins = game.SpinCount;
    result.Balance = game.Balance;
    result.MinBalance = game.MinBalance;
    result.MaxBalance = game.MaxBalance;
    result.MaxStake = game.MaxStakeSeen;
    result.Attacks = game.AttackCount;
    result.Staked = end.Staked;
    return result;
}

} // namespace

std::optional<TGameResult> PlayStudyGame(const TStudyConfig& config, uint64_t index,
                                         const std::atomic<bool>& stop) {
    return PlayGame(config, index, stop, [](const TGame&, int64_t) {});
}

TGameResult ReplayStudyGame(const TStudyConfig& config, uint64_t index,
                            const std::function<void(int64_t balance, int64_t stake)>& onSpin) {
    const std::atomic<bool> never{false};
    const auto report = [&onSpin](const TGame& game, int64_t stake) {
        onSpin(game.Balance, stake);
    };
    return *PlayGame(config, index, never, report);
}

namespace {

// Games are handed out in chunks of consecutive indices. A chunk's results
// wait until every earlier chunk is gathered; workers run at most a bounded
// number of chunks ahead, so the waiting results never grow with the study.
constexpr uint64_t kGamesPerChunk = 32;
constexpr uint64_t kChunksAheadPerThread = 16;

struct TChunk {
    std::vector<TGameResult> Games;
    bool Complete = true;
};

// The games of `config` after the first `done`.
TStudyConfig GamesLeft(TStudyConfig config, uint64_t done) {
    config.FirstGame += done;
    config.Games -= done;
    return config;
}

uint64_t SpinsOf(const TStudyStats& stats) {
    return stats.TotalSpins > static_cast<TBigInt>(UINT64_MAX)
               ? UINT64_MAX
               : static_cast<uint64_t>(stats.TotalSpins);
}

class TStudyRunner {
  public:
    TStudyRunner(const TStudyConfig& config, const std::atomic<bool>& stop,
                 const TStudyCallbacks& callbacks, TStudyStats done)
        : GamesAsked(config.Games), Config(GamesLeft(config, done.Games)), Stop(stop),
          Callbacks(callbacks),
          ChunkCount(Config.Games / kGamesPerChunk + (Config.Games % kGamesPerChunk != 0)),
          WorkerCount(static_cast<unsigned>(
              std::clamp<uint64_t>(config.Threads, 1, std::max<uint64_t>(ChunkCount, 1)))),
          MaxChunksAhead(kChunksAheadPerThread * WorkerCount), GatheredGames(done.Games),
          GatheredSpins(SpinsOf(done)), Stats(std::move(done)) {}

    TStudyOutcome Run() {
        const auto start = std::chrono::steady_clock::now();
        {
            std::vector<TJoiningThread> workers;
            for (unsigned i = 0; i < WorkerCount; ++i)
                workers.emplace_back([this] { Work(); });
            WaitForWorkers(start);
        }
        TStudyOutcome outcome;
        outcome.Stats = std::move(Stats);
        outcome.GamesDone = outcome.Stats.Games;
        outcome.Interrupted = outcome.GamesDone < GamesAsked;
        outcome.Elapsed = std::chrono::steady_clock::now() - start;
        return outcome;
    }

  private:
    void WaitForWorkers(std::chrono::steady_clock::time_point start) {
        std::unique_lock lock(Mutex);
        while (!WorkersDone.wait_for(lock, std::chrono::milliseconds(100),
                                     [this] { return RunningWorkers == 0; })) {
            if (!Callbacks.OnProgress) continue;
            TStudyProgress progress{GatheredGames, GamesAsked, GatheredSpins,
                                    std::chrono::steady_clock::now() - start};
            lock.unlock();
            Callbacks.OnProgress(progress);
            lock.lock();
        }
    }

    void Work() {
        if (Callbacks.OnWorkerStart) Callbacks.OnWorkerStart();
        while (const std::optional<uint64_t> chunk = TakeChunk())
            Deliver(*chunk, Play(*chunk));
        std::lock_guard lock(Mutex);
        if (--RunningWorkers == 0) WorkersDone.notify_all();
    }

    bool StopRequested() const { return Stop.load(std::memory_order_relaxed); }

    std::optional<uint64_t> TakeChunk() {
        std::unique_lock lock(Mutex);
        // The stop flag is raised by a signal handler, which cannot notify,
        // hence the timed wait.
        while (!StopRequested() && NextChunk < ChunkCount &&
               NextChunk >= GatheredChunks + MaxChunksAhead)
            ChunkGathered.wait_for(lock, std::chrono::milliseconds(50));
        if (StopRequested() || NextChunk >= ChunkCount) return std::nullopt;
        return NextChunk++;
    }

    TChunk Play(uint64_t chunk) const {
        const uint64_t first = chunk * kGamesPerChunk;
        // Subtracted first: the last chunk of 2^64 - 1 games ends at the top of the range.
        const uint64_t last = first + std::min(kGamesPerChunk, Config.Games - first);
        TChunk result;
        result.Games.reserve(last - first);
        // Automatic games have a faster way of their own, several at a time;
        // manual ones are played one by one with TGame.
        if (Config.Method == TMethod::Auto) {
            const TAutoGamesRequest request{Config.Settings, Config.MaxSpins, Config.Seed,
                                            Config.FirstGame + first, last - first};
            result.Complete = PlayAutoGames(request, Stop, result.Games);
            return result;
        }
        for (uint64_t index = first; index < last; ++index) {
            std::optional<TGameResult> game =
                StopRequested() ? std::nullopt
                                : PlayStudyGame(Config, Config.FirstGame + index, Stop);
            if (!game) {
                result.Complete = false;
                break;
            }
            result.Games.push_back(*game);
        }
        return result;
    }

    // Hands a played chunk over; whoever finds the next chunk in order
    // gathers it, and every later one that is ready, outside the lock.
    void Deliver(uint64_t chunk, TChunk played) {
        std::unique_lock lock(Mutex);
        Waiting.emplace(chunk, std::move(played));
        if (Gathering) return;
        Gathering = true;
        for (auto next = Waiting.find(GatheredChunks); next != Waiting.end();
             next = Waiting.find(GatheredChunks)) {
            TChunk ready = std::move(next->second);
            Waiting.erase(next);
            lock.unlock();
            const TGathered gathered = Gather(ready);
            lock.lock();
            GatheredGames += gathered.Games;
            GatheredSpins += gathered.Spins;
            ++GatheredChunks;
            if (!ready.Complete) ClosedAfterGap = true;
            ChunkGathered.notify_all();
        }
        Gathering = false;
    }

    struct TGathered {
        uint64_t Games = 0;
        uint64_t Spins = 0;
    };

    TGathered Gather(const TChunk& chunk) {
        TGathered gathered;
        if (ClosedAfterGap) return gathered;
        for (const TGameResult& game : chunk.Games) {
            Stats.Add(game);
            if (Callbacks.OnGame) Callbacks.OnGame(game);
            ++gathered.Games;
            gathered.Spins += static_cast<uint64_t>(game.Spins);
        }
        if (Callbacks.OnGathered && !chunk.Games.empty()) Callbacks.OnGathered(Stats);
        return gathered;
    }

    const uint64_t GamesAsked;
    // Only the games left to play.
    const TStudyConfig Config;
    const std::atomic<bool>& Stop;
    const TStudyCallbacks& Callbacks;
    const uint64_t ChunkCount;
    const unsigned WorkerCount;
    const uint64_t MaxChunksAhead;

    std::mutex Mutex;
    std::condition_variable ChunkGathered;
    std::condition_variable WorkersDone;
    unsigned RunningWorkers = WorkerCount;
    uint64_t NextChunk = 0;
    uint64_t GatheredChunks = 0;
    uint64_t GatheredGames;
    uint64_t GatheredSpins;
    std::map<uint64_t, TChunk> Waiting;
    bool Gathering = false;
    // Set once a chunk was cut short: no later game may enter the figures,
    // so that they cover a prefix of the games without a gap.
    bool ClosedAfterGap = false;

    // Touched only by the gathering thread.
    TStudyStats Stats;
};

} // namespace

TStudyOutcome RunStudy(const TStudyConfig& config, const std::atomic<bool>& stop,
                       const TStudyCallbacks& callbacks, TStudyStats done) {
    return TStudyRunner(config, stop, callbacks, std::move(done)).Run();
}

} // namespace terzine
