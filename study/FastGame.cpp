#include "study/FastGame.h"

#include "core/Game.h"
#include "core/Random.h"
#include "core/StreetDraw.h"
#include "core/StreetDrawWide.h"
#include "core/Wheel.h"
#include "study/Study.h"

#include <array>
#include <utility>

namespace terzine {
namespace {

constexpr int32_t kStreetsToPlay = TGame::kStreetsToPlay;
constexpr int32_t kPayoutMultiple = TGame::kPayoutMultiple;
constexpr int32_t kCycleLength = TGame::kCycleLength;
constexpr int64_t kRiskThresholdBase = TGame::kRiskThresholdBase;

// Games advanced side by side: enough to keep the processor busy while each
// waits on its own generator, few enough that all stay in registers and L1.
constexpr int kLanes = 4;

// Spins of each game between looks at the stop flag.
constexpr uint64_t kStepsBetweenStopChecks = 1 << 14;

constexpr auto kStreetOfNumber = [] {
    std::array<uint8_t, 37> streets{};
    for (int32_t number = 0; number < 37; ++number) streets[number] = static_cast<uint8_t>(TerzinaOf(number));
    return streets;
}();

// The settings in the form the spin compares against, widened once.
struct TAutoRules {
    int64_t BaseStake = 0;
    int64_t StakeCap = 0;
    int64_t StopWin = 0;
    int64_t LossLevel = 0;    // the balance at or below which the game is lost
    int64_t AttackLosses = 0; // cycle losses from which the streets are attacked
    uint64_t MaxSpins = 0;

    TAutoRules(const TRunSettings& settings, uint64_t maxSpins)
        : BaseStake(settings.BaseStake), StakeCap(settings.StakeCap), StopWin(settings.StopWin),
          LossLevel(-static_cast<int64_t>(settings.StopLoss)),
          AttackLosses(kRiskThresholdBase - static_cast<int64_t>(settings.RiskLevel)), MaxSpins(maxSpins) {}
};

// One game's state: TGame's automatic figures, nothing for the window.
struct TLane {
    TRandom Rng{0};
    uint64_t Slot = 0; // the game's place in the request
    int64_t Spins = 0;
    int64_t Balance = 0;
    int64_t MaxBalance = 0;
    int64_t MinBalance = 0;
    int64_t Stake = 0;
    int64_t MaxStake = 0;
    int64_t Attacks = 0;
    int64_t Staked = 0;
    uint32_t Marks = 0; // bit s-1 for street s, drawn by the last spin
    int32_t CyclePos = 0;
    int32_t CycleLosses = 0;
    bool Attacking = false;

    void Start(const TAutoRules& rules, uint32_t seed, uint64_t slot) {
        *this = TLane{};
        Rng.SetSeed(seed);
        Slot = slot;
        Stake = rules.BaseStake;
        CyclePos = kCycleLength - 1;
    }

    bool Won(const TAutoRules& rules) const { return Balance >= rules.StopWin; }
    bool Lost(const TAutoRules& rules) const { return Balance <= rules.LossLevel; }
    bool Ended(const TAutoRules& rules) const {
        return Won(rules) || Lost(rules) || static_cast<uint64_t>(Spins) >= rules.MaxSpins;
    }

    // TGame::SettleAutoSpin for a spin whose number falls on `street`.
    void Settle(const TAutoRules& rules, uint32_t street) {
        ++CyclePos;
        // Street 0 (the zero) finds no bit: the marks are shifted up by one.
        const bool hit = ((Marks << 1) >> street) & 1u;
        CycleLosses += !hit;
        if (Attacking) {
            const int64_t stake = Stake;
            const int64_t cost = stake * kStreetsToPlay;
            Staked = SaturatingAdd(Staked, cost);
            Balance = SaturatingAdd(Balance, -cost);
            Balance = SaturatingAdd(Balance, hit ? stake * kPayoutMultiple : 0);
            const bool behind = Balance < 0;
            int64_t raised = behind ? stake + 2 : stake;
            raised = raised > rules.StakeCap ? rules.StakeCap : raised;
            const int64_t lowered = (behind && stake > 1) ? stake - 1 : stake;
            Stake = hit ? raised : lowered;
        }
        if (CyclePos >= kCycleLength) {
            CyclePos = 0;
            CycleLosses = 0;
        }
        MaxBalance = Balance > MaxBalance ? Balance : MaxBalance;
        MinBalance = Balance < MinBalance ? Balance : MinBalance;
        if (Balance > 0) Stake = rules.BaseStake;
    }

    // One spin of PlayStudyGame's automatic loop; returns whether the game
    // has ended.
    template <class TDraw> bool Spin(const TAutoRules& rules, const TDraw& draw) {
        const uint32_t street = kStreetOfNumber[Rng.RandomInt(37)];
        // The first two spins of a game only prepare marks.
        if (Spins >= 2) Settle(rules, street);
        Marks = draw(Rng);
        Attacking = CycleLosses >= rules.AttackLosses;
        Attacks += Attacking;
        MaxStake = Stake > MaxStake ? Stake : MaxStake;
        ++Spins;
        return Ended(rules);
    }

    TGameResult Result(const TAutoRules& rules, uint64_t index, uint32_t seed) const {
        TGameResult result;
        result.Index = index;
        result.Seed = seed;
        const bool won = Won(rules);
        const bool lost = Lost(rules);
        result.End = won && lost ? TGameEnd::WonAndLost
                     : won       ? TGameEnd::Won
                     : lost      ? TGameEnd::Lost
                                 : TGameEnd::Unfinished;
        result.Spins = Spins;
        result.Balance = Balance;
        result.MinBalance = MinBalance;
        result.MaxBalance = MaxBalance;
        result.MaxStake = MaxStake;
        result.Attacks = Attacks;
        result.Staked = Staked;
        return result;
    }
};

// The streets of a spin through the drawer for this processor.
struct TCalledDraw {
    TDrawFunction Draw = StreetDrawerFor(kStreetsToPlay);
    uint32_t operator()(TRandom& rng) const { return Draw(rng); }
};

#if defined(__x86_64__)
// The streets of a spin drawn inline, so that the draws of the lanes overlap.
struct TWideDraw {
    __attribute__((target(TERZINE_WIDE_DRAW_TARGET))) uint32_t operator()(TRandom& rng) const {
        return DrawDistinctStreetsWide<kStreetsToPlay>(rng);
    }
};
#endif

// Spins the first K lanes in turn, at most `steps` spins each, and returns
// whether one of the games ended (the others may have ended on the same
// step). With K a constant the turn is unrolled, one branch per K spins.
template <int K, class TDraw> bool SpinLanes(TLane* lanes, const TAutoRules& rules, const TDraw& draw, uint64_t steps) {
    for (uint64_t step = 0; step < steps; ++step) {
        bool ended = false;
        for (int k = 0; k < K; ++k) ended |= lanes[k].Spin(rules, draw);
        if (ended) return true;
    }
    return false;
}

// SpinLanes for the number of active lanes, 1 .. kLanes.
template <class TDraw, int... K>
bool SpinActiveLanes(TLane* lanes, int active, const TAutoRules& rules, const TDraw& draw, uint64_t steps,
                     std::integer_sequence<int, K...>) {
    bool ended = false;
    (void)((active == K + 1 && (ended = SpinLanes<K + 1>(lanes, rules, draw, steps), true)) || ...);
    return ended;
}

template <class TDraw>
bool SpinActiveLanes(TLane* lanes, int active, const TAutoRules& rules, const TDraw& draw, uint64_t steps) {
    return SpinActiveLanes(lanes, active, rules, draw, steps, std::make_integer_sequence<int, kLanes>{});
}

bool SpinActiveLanesCommon(TLane* lanes, int active, const TAutoRules& rules, uint64_t steps) {
    return SpinActiveLanes(lanes, active, rules, TCalledDraw{}, steps);
}

#if defined(__x86_64__)
// Flattened, so that every spin and draw is inlined into code built for the
// wide vectors.
__attribute__((flatten, target(TERZINE_WIDE_DRAW_TARGET))) bool
SpinActiveLanesWide(TLane* lanes, int active, const TAutoRules& rules, uint64_t steps) {
    return SpinActiveLanes(lanes, active, rules, TWideDraw{}, steps);
}
#endif

using TSpinLanes = bool (*)(TLane*, int, const TAutoRules&, uint64_t);

TSpinLanes SpinLanesFor(TDrawForm form) {
#if defined(__x86_64__)
    if (form == TDrawForm::Fastest && WideStreetDrawAvailable()) return &SpinActiveLanesWide;
#endif
    (void)form;
    return &SpinActiveLanesCommon;
}

class TAutoGamesPlayer {
public:
    TAutoGamesPlayer(const TAutoGamesRequest& request, const std::atomic<bool>& stop)
        : Request(request), Rules(request.Settings, request.MaxSpins), Stop(stop), Played(request.Games),
          Finished(request.Games, false), SpinGames(SpinLanesFor(request.Draw)) {}

    bool Play(std::vector<TGameResult>& results) {
        while (true) {
            FillLanes();
            if (Active == 0 || Stop.load(std::memory_order_relaxed)) break;
            if (SpinGames(Lanes.data(), Active, Rules, kStepsBetweenStopChecks)) CollectEndedGames();
        }
        uint64_t slot = 0;
        for (; slot < Request.Games && Finished[slot]; ++slot) results.push_back(Played[slot]);
        return slot == Request.Games;
    }

private:
    void FillLanes() {
        while (Active < kLanes && NextSlot < Request.Games) {
            const uint64_t slot = NextSlot++;
            TLane& lane = Lanes[Active];
            lane.Start(Rules, GameSeed(Request.StudySeed, Request.FirstGame + slot), slot);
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
        const uint64_t index = Request.FirstGame + lane.Slot;
        Played[lane.Slot] = lane.Result(Rules, index, GameSeed(Request.StudySeed, index));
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
    const TSpinLanes SpinGames;
};

} // namespace

bool PlayAutoGames(const TAutoGamesRequest& request, const std::atomic<bool>& stop,
                   std::vector<TGameResult>& results) {
    return TAutoGamesPlayer(request, stop).Play(results);
}

} // namespace terzine
