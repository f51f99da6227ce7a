#include "study/FastGame.h"

#include "core/Wheel.h"
#include "study/AutoFigures.h"
#include "study/GameStream.h"
#include "study/StreamBatch.h"

#include <array>
#include <memory>
#include <utility>

namespace terzine {
namespace {

// Games played side by side: while the spins of one game wait on each other,
// the processor plays another's and computes the next batches of the
// streams; few enough that all stay in L1.
constexpr int kLanes = 4;

// Batches of spins of each game between looks at the stop flag.
constexpr uint64_t kStepsBetweenStopChecks = 1 << 11;

// The streets marked by each subset of the stream, shifted up by one so that
// street 0 (the zero) finds no bit.
constexpr auto kMarksOfSubset = [] {
    std::array<uint16_t, kStreetSubsets> marks{};
    for (uint32_t subset = 0; subset < kStreetSubsets; ++subset)
        marks[subset] = static_cast<uint16_t>((0xfffu & ~ExcludedStreets(subset)) << 1);
    return marks;
}();

// What the game needs of eight spins of its stream: the street of each
// spin's number and the subset that picks the streets marked after it.
struct TSpinBatch {
    alignas(32) std::array<uint32_t, kSpinsPerBatch> Street;
    alignas(32) std::array<uint32_t, kSpinsPerBatch> Subset;
};

// The stream one block at a time through the generator library.
class TPortableStream {
  public:
    explicit TPortableStream(uint64_t seed) : Seed(seed) {}

    void operator()(uint64_t game, uint64_t first, TSpinBatch& batch) const {
        for (uint32_t i = 0; i < kSpinsPerBatch; ++i) {
            const TPhiloxBlock block = StreamBlock(Seed, game, first + i);
            batch.Street[i] =
                static_cast<uint32_t>(TerzinaOf(static_cast<int32_t>(StreamNumber(block[0]))));
            batch.Subset[i] = StreamSubset(block[1]);
        }
    }

  private:
    uint64_t Seed;
};

#if defined(__x86_64__)
// The stream eight blocks at a time, and the streets and subsets from the
// words without leaving the vectors.
class TVectorStream {
  public:
    explicit TVectorStream(uint64_t seed) : Keys(seed) {}

    __attribute__((target("avx2"))) void operator()(uint64_t game, uint64_t first,
                                                    TSpinBatch& batch) const {
        const TStreamWordVectors words = StreamWords(Keys, game, first);
        const __m256i number = HighOfProducts(words.W0, 37);
        // (n + 2) / 3 for n up to 36, as a multiply by the inverse of 3.
        const __m256i street =
            _mm256_srli_epi32(_mm256_mullo_epi32(_mm256_add_epi32(number, _mm256_set1_epi32(2)),
                                                 _mm256_set1_epi32(43691)),
                              17);
        _mm256_store_si256(reinterpret_cast<__m256i*>(batch.Street.data()), street);
        _mm256_store_si256(reinterpret_cast<__m256i*>(batch.Subset.data()),
                           HighOfProducts(words.W1, kStreetSubsets));
    }

  private:
    // (w * factor) >> 32 in each 32-bit slot.
    __attribute__((target("avx2"))) static __m256i HighOfProducts(__m256i words, uint32_t factor) {
        const __m256i f = _mm256_set1_epi64x(factor);
        const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(words, f), 32);
        const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(words, 32), f);
        return _mm256_blend_epi32(even, odd, 0xAA);
    }

    TPhiloxRoundKeys Keys;
};
#endif

// One game in play, with the batch of its stream its next spins take.
struct TLane {
    TSpinBatch Batch;
    uint64_t Game = 0; // the game's number in the study
    uint64_t Slot = 0; // the game's place in the request
    TAutoFigures Figures;

    void Start(const TAutoRules& rules, uint64_t game, uint64_t slot) {
        *this = TLane{};
        Game = game;
        Slot = slot;
        Figures = TAutoFigures::AtStart(rules);
    }

    bool Ended(const TAutoRules& rules) const {
        return Figures.Won(rules) || Figures.Lost(rules) ||
               static_cast<uint64_t>(Figures.Spins) >= rules.MaxSpins;
    }

    // Plays the spins of one batch of the stream, up to the game's end, and
    // returns whether the game has ended. The next batch is computed as soon
    // as this one is played, so that the processor works on it while it
    // plays the other games' spins.
    template <class TStream> bool PlayBatch(const TAutoRules& rules, const TStream& stream) {
        TAutoFigures figures = Figures;
        const auto first = static_cast<uint64_t>(figures.Spins);
        if (first == 0) stream(Game, 0, Batch);
        const uint64_t left = rules.MaxSpins - first;
        const uint32_t count = left < kSpinsPerBatch ? static_cast<uint32_t>(left) : kSpinsPerBatch;
        bool decided = false;
        for (uint32_t i = 0; i < count && !decided; ++i) {
            // The next marks looked up once the spin is settled: fewer
            // instructions than Spin with the marks looked up ahead of it.
            decided = figures.Settle(rules, Batch.Street[i]);
            figures.Plan(rules, kMarksOfSubset[Batch.Subset[i]]);
        }
        Figures = figures;
        const bool ended = decided || static_cast<uint64_t>(figures.Spins) >= rules.MaxSpins;
        if (!ended) stream(Game, static_cast<uint64_t>(figures.Spins), Batch);
        return ended;
    }

    TGameResult Result(const TAutoRules& rules) const {
        TGameResult result;
        result.Index = Game;
        const bool won = Figures.Won(rules);
        const bool lost = Figures.Lost(rules);
        result.End = won && lost ? TGameEnd::WonAndLost
                     : won       ? TGameEnd::Won
                     : lost      ? TGameEnd::Lost
                                 : TGameEnd::Unfinished;
        result.Spins = Figures.Spins;
        result.Balance = Figures.Balance;
        result.MinBalance = Figures.MinBalance;
        result.MaxBalance = Figures.MaxBalance;
        result.MaxStake = Figures.MaxStake;
        result.Attacks = Figures.Attacks;
        result.Staked = Figures.Staked;
        return result;
    }
};

// Plays the first K lanes in turn, at most `steps` batches each, and returns
// whether one of the games ended (the others may have ended on the same
// step). With K a constant the turn is unrolled.
template <int K, class TStream>
bool PlayLanes(TLane* lanes, const TAutoRules& rules, const TStream& stream, uint64_t steps) {
    for (uint64_t step = 0; step < steps; ++step) {
        bool ended = false;
        for (int k = 0; k < K; ++k)
            ended |= lanes[k].PlayBatch(rules, stream);
        if (ended) return true;
    }
    return false;
}

// PlayLanes for the number of active lanes, 1 .. kLanes.
template <class TStream, int... K>
bool PlayActiveLanes(TLane* lanes, int active, const TAutoRules& rules, const TStream& stream,
                     uint64_t steps, std::integer_sequence<int, K...>) {
    bool ended = false;
    (void)((active == K + 1 && (ended = PlayLanes<K + 1>(lanes, rules, stream, steps), true)) ||
           ...);
    return ended;
}

template <class TStream>
bool PlayActiveLanes(TLane* lanes, int active, const TAutoRules& rules, const TStream& stream,
                     uint64_t steps) {
    return PlayActiveLanes(lanes, active, rules, stream, steps,
                           std::make_integer_sequence<int, kLanes>{});
}

// The player for one kind of stream; the study's seed keys every game's.
class TLanesPlayer {
  public:
    virtual ~TLanesPlayer() = default;
    // Plays the first `active` lanes as PlayActiveLanes does.
    virtual bool Play(TLane* lanes, int active, const TAutoRules& rules, uint64_t steps) const = 0;
};

class TPortableLanesPlayer final : public TLanesPlayer {
  public:
    explicit TPortableLanesPlayer(uint64_t seed) : Stream(seed) {}
    bool Play(TLane* lanes, int active, const TAutoRules& rules, uint64_t steps) const override {
        return PlayActiveLanes(lanes, active, rules, Stream, steps);
    }

  private:
    TPortableStream Stream;
};

#if defined(__x86_64__)
class TVectorLanesPlayer final : public TLanesPlayer {
  public:
    explicit TVectorLanesPlayer(uint64_t seed) : Stream(seed) {}
    // Flattened, so that every spin and every batch of the stream is
    // inlined into code built for the vectors.
    __attribute__((flatten, target("avx2"))) bool
    Play(TLane* lanes, int active, const TAutoRules& rules, uint64_t steps) const override {
        return PlayActiveLanes(lanes, active, rules, Stream, steps);
    }

  private:
    TVectorStream Stream;
};
#endif

std::unique_ptr<TLanesPlayer> LanesPlayerFor(TStreamPath path, uint64_t seed) {
#if defined(__x86_64__)
    if (path == TStreamPath::Fastest && StreamBatchAvailable())
        return std::make_unique<TVectorLanesPlayer>(seed);
#endif
    (void)path;
    return std::make_unique<TPortableLanesPlayer>(seed);
}

class TAutoGamesPlayer {
public:
  TAutoGamesPlayer(const TAutoGamesRequest& request, const std::atomic<bool>& stop)
      : Request(request), Rules(request.Settings, request.MaxSpins), Stop(stop),
        Played(request.Games), Finished(request.Games, false),
        Player(LanesPlayerFor(request.Path, request.StudySeed)) {}

  bool Play(std::vector<TGameResult>& results) {
      while (true) {
          FillLanes();
          if (Active == 0 || Stop.load(std::memory_order_relaxed)) break;
          if (Player->Play(Lanes.data(), Active, Rules, kStepsBetweenStopChecks))
              CollectEndedGames();
      }
      uint64_t slot = 0;
      for (; slot < Request.Games && Finished[slot]; ++slot)
          results.push_back(Played[slot]);
      return slot == Request.Games;
    }

private:
    void FillLanes() {
        while (Active < kLanes && NextSlot < Request.Games) {
            const uint64_t slot = NextSlot++;
            TLane& lane = Lanes[Active];
            lane.Start(Rules, Request.FirstGame + slot, slot);
            // A game of no spins ends before it starts.
            if (Rules.MaxSpins == 0) Record(lane);
            else ++Active;
        }
    }

    // Records every ended game and closes the gaps with the last lanes.
    void CollectEndedGames() {
        for (int k = Active - 1; k >= 0; --k) {
            if (!Lanes[k].Ended(Rules)) continue;
            Record(Lanes[k]);
            Lanes[k] = Lanes[--Active];
        }
    }

    void Record(const TLane& lane) {
        Played[lane.Slot] = lane.Result(Rules);
        Finished[lane.Slot] = true;
    }

    const TAutoGamesRequest& Request;
    const TAutoRules Rules;
    const std::atomic<bool>& Stop;
    std::array<TLane, kLanes> Lanes;
    int Active = 0;
    uint64_t NextSlot = 0;
    std::vector<TGameResult> Played;
    std::vector<bool> Finished;
    const std::unique_ptr<TLanesPlayer> Player;
};

} // namespace

bool PlayAutoGames(const TAutoGamesRequest& request, const std::atomic<bool>& stop,
                   std::vector<TGameResult>& results) {
    return TAutoGamesPlayer(request, stop).Play(results);
}

} // namespace terzine
