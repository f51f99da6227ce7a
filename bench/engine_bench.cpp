// Speed of the spin procedures and of the street draw.
//
// Before the timings it prints a signature: the outcome of fixed-seed games
// of each method with a checksum over every spin. An optimisation must leave
// it unchanged; if it differs from the recorded one the program says so and
// exits non-zero, so a speed-up that changes results cannot pass unnoticed.

#include "core/Game.h"
#include "core/Random.h"
#include "core/StreetDraw.h"
#include "study/FastGame.h"
#include "study/SimRun.h"
#include "study/Study.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace terzine;

namespace {

constexpr uint32_t kSeed = 1;

void StartGame(TGame& game) {
    TRunSettings{}.ApplyTo(game); // the default settings
    game.ResetGame();
}

// Numbers drawn as a random run draws them, for the manual procedure, which
// draws nothing itself. A power of two, so the index wraps with a mask.
std::vector<int32_t> NumberCycle() {
    TRandom rng(kSeed);
    std::vector<int32_t> numbers(1u << 16);
    for (int32_t& n : numbers)
        n = static_cast<int32_t>(rng.RandomInt(37));
    return numbers;
}

void BM_AutoSpin(benchmark::State& state) {
    TQuietHost host;
    TRandom rng(kSeed);
    TGame game(host, rng);
    StartGame(game);
    for (auto _ : state) {
        game.CurrentNumber = static_cast<int32_t>(rng.RandomInt(37));
        game.ProcessAutoSpin();
    }
    benchmark::DoNotOptimize(game.Balance);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AutoSpin);

// The single run's automatic spins without a trace, as `terzine-sim --random N
// --ignore-stops` plays them; items are spins.
void BM_AutoRandomRun(benchmark::State& state) {
    constexpr uint64_t kRunSpins = 1'000'000;
    TQuietHost host;
    TRandom rng(kSeed);
    TGame game(host, rng);
    uint32_t seed = kSeed;
    int64_t spins = 0;
    for (auto _ : state) {
        StartGame(game);
        PlayAutoRandomRun(game, seed++, kRunSpins, true);
        spins += game.SpinCount;
    }
    benchmark::DoNotOptimize(game.Balance);
    state.SetItemsProcessed(spins);
}
BENCHMARK(BM_AutoRandomRun)->Unit(benchmark::kMillisecond);

void BM_ManualSpin(benchmark::State& state) {
    const std::vector<int32_t> numbers = NumberCycle();
    const size_t mask = numbers.size() - 1;
    TQuietHost host;
    TRandom rng(kSeed);
    TGame game(host, rng);
    StartGame(game);
    size_t i = 0;
    for (auto _ : state) {
        game.CurrentNumber = numbers[i++ & mask];
        game.ProcessManualSpin();
    }
    benchmark::DoNotOptimize(game.Balance);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ManualSpin);

template <uint32_t (*Draw)(TRandom&, int32_t)> void BM_DrawStreets(benchmark::State& state) {
    TRandom rng(kSeed);
    const auto count = static_cast<int32_t>(state.range(0));
    uint32_t marks = 0;
    for (auto _ : state)
        marks ^= Draw(rng, count);
    benchmark::DoNotOptimize(marks);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawStreets<DrawDistinctStreets>)->Name("BM_DrawDistinctStreets")->Arg(9)->Arg(12);
BENCHMARK(BM_DrawStreets<DrawDistinctStreetsPlain>)
    ->Name("BM_DrawDistinctStreetsPlain")
    ->Arg(9)
    ->Arg(12);

// A study's automatic games with the default settings, several at a time on
// one thread; items are spins. Argument 0 computes the streams the fastest
// way this processor has, 1 the way every processor has.
void BM_StudyAutoGames(benchmark::State& state) {
    constexpr uint64_t kGames = 64;
    const TStreamPath path = state.range(0) == 0 ? TStreamPath::Fastest : TStreamPath::Portable;
    const std::atomic<bool> stop{false};
    std::vector<TGameResult> games;
    uint64_t first = 0;
    int64_t spins = 0;
    for (auto _ : state) {
        games.clear();
        PlayAutoGames({TRunSettings{}, 100000, kSeed, first, kGames, path}, stop, games);
        for (const TGameResult& game : games) spins += game.Spins;
        first += kGames;
    }
    state.SetItemsProcessed(spins);
}
BENCHMARK(BM_StudyAutoGames)->Arg(0)->Arg(1);

// A whole study of the default settings on as many threads as the argument,
// gathered in game order; items are spins, counted against the wall clock so
// that two threads show their speed-up over one.
void BM_RunStudy(benchmark::State& state) {
    TStudyConfig config;
    config.Games = 4096;
    config.Threads = static_cast<unsigned>(state.range(0));
    config.Seed = kSeed;
    const std::atomic<bool> stop{false};
    int64_t spins = 0;
    TStudyCallbacks callbacks;
    callbacks.OnGame = [&spins](const TGameResult& game) { spins += game.Spins; };
    for (auto _ : state) {
        RunStudy(config, stop, callbacks);
        ++config.Seed; // other games every time, as a longer study plays
    }
    state.SetItemsProcessed(spins);
}
BENCHMARK(BM_RunStudy)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// Signature

struct TSignature {
    int64_t Balance = 0;
    int64_t AttackCount = 0;
    uint64_t Checksum = 0;
    bool operator==(const TSignature&) const = default;
};

// FNV-1a over the figures and marks after every spin.
class TChecksum {
  public:
    void Add(int64_t value) {
        for (int byte = 0; byte < 8; ++byte) {
            Hash ^= static_cast<uint64_t>(value >> (8 * byte)) & 0xffu;
            Hash *= 0x100000001b3u;
        }
    }
    uint64_t Value() const { return Hash; }

  private:
    uint64_t Hash = 0xcbf29ce484222325u;
};

constexpr int64_t kSignatureSpins = 1'000'000;

// The same game as `terzine-sim --method M --random 1000000 --seed 1 --ignore-stops`.
TSignature PlaySignatureGame(TMethod method) {
    TQuietHost host;
    TRandom rng(kSeed);
    TGame game(host, rng);
    StartGame(game);
    TChecksum sum;
    for (int64_t i = 0; i < kSignatureSpins; ++i) {
        game.CurrentNumber = static_cast<int32_t>(rng.RandomInt(37));
        if (method == TMethod::Auto)
            game.ProcessAutoSpin();
        else
            game.ProcessManualSpin();
        sum.Add(game.Balance);
        sum.Add(game.Stake);
        sum.Add(game.Attacking);
        int64_t marks = 0;
        for (int s = 1; s <= TGame::kStreets; ++s)
            marks = marks * 8 + game.PlayMarks[s];
        sum.Add(marks);
    }
    return {game.Balance, game.AttackCount, sum.Value()};
}

// Recorded from the engine as it stood when this benchmark was written; a
// deliberate change of the rules must update them.
constexpr TSignature kExpectedAuto{-1118313, 77290, 0x84fc1363b877bb03u};
constexpr TSignature kExpectedManual{-402429, 214866, 0xf04ecb845b591d80u};

bool ReportSignature(const char* name, const TSignature& got, const TSignature& expected) {
    std::printf(
        "bench signature %-6s balance %" PRId64 " attacks %" PRId64 " checksum %016" PRIx64 " %s\n",
        name, got.Balance, got.AttackCount, got.Checksum, got == expected ? "ok" : "CHANGED");
    if (got == expected) return true;
    std::printf("  recorded: balance %" PRId64 " attacks %" PRId64 " checksum %016" PRIx64 "\n",
                expected.Balance, expected.AttackCount, expected.Checksum);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const bool autoOk = ReportSignature("auto", PlaySignatureGame(TMethod::Auto), kExpectedAuto);
    const bool manualOk =
        ReportSignature("manual", PlaySignatureGame(TMethod::Manual), kExpectedManual);
    std::fflush(stdout);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return autoOk && manualOk ? 0 : 3;
}
