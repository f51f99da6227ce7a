// The single run's fast automatic play on random spins against TGame played
// spin by spin on the same generator: the game must end in the same state,
// at the same spin, for any settings a file can hold.

#include "TestSupport.h"

#include "study/SimRun.h"

#include <climits>
#include <optional>
#include <string>

namespace terzine {
namespace {

struct TPlayed {
    TGameEnd End = TGameEnd::Unfinished;
    TQuietHost Host;
    TRandom Rng;
    TGame Game{Host, Rng};

    TPlayed(const TRunSettings& settings, uint32_t seed) : Rng(seed) {
        settings.ApplyTo(Game);
        Game.ResetGame();
    }
};

// The run as the trace plays it: a number, then the spin, then the stop test.
void PlaySpinBySpin(TPlayed& run, uint64_t spins, bool ignoreStops) {
    for (uint64_t i = 0; i < spins; ++i) {
        run.Game.CurrentNumber = static_cast<int32_t>(run.Rng.RandomInt(37));
        run.Game.ProcessAutoSpin();
        if (ignoreStops) continue;
        if (const auto stop = StopReached(run.Game)) {
            run.End = *stop;
            return;
        }
    }
}

void ExpectSameGame(const TGame& fast, const TGame& plain) {
    EXPECT_EQ(fast.SpinCount, plain.SpinCount);
    EXPECT_EQ(fast.CurrentNumber, plain.CurrentNumber);
    EXPECT_EQ(fast.Balance, plain.Balance);
    EXPECT_EQ(fast.MaxBalance, plain.MaxBalance);
    EXPECT_EQ(fast.MinBalance, plain.MinBalance);
    EXPECT_EQ(fast.Stake, plain.Stake);
    EXPECT_EQ(fast.MaxStakeSeen, plain.MaxStakeSeen);
    EXPECT_EQ(fast.AttackCount, plain.AttackCount);
    EXPECT_EQ(fast.Attacking, plain.Attacking);
    EXPECT_EQ(fast.CyclePos, plain.CyclePos);
    EXPECT_EQ(fast.CycleLosses, plain.CycleLosses);
    for (int s = 1; s <= TGame::kStreets; ++s)
        EXPECT_EQ(fast.PlayMarks[s], plain.PlayMarks[s]) << "street " << s;
}

struct TRunCase {
    const char* Name;
    TRunSettings Settings;
    uint32_t Seed;
    uint64_t Spins;
    // Where the run must end with the stops in force, for the cases named
    // after their end: a fixture is only worth the end it reaches.
    std::optional<TGameEnd> End = {};
    int64_t EndSpin = 0;
};

const TRunCase kRuns[] = {
    {"defaults, won mid-block", {}, 1, 20000, TGameEnd::Won, 6003},
    {"defaults, a long run", {}, 2024, 100000},
    {"stop-loss reached", {100000, 5, 1, 64, 5}, 1, 5000, TGameEnd::Lost, 163},
    {"won on the first spin", {0, 1000, 1, 64, 5}, 1, 100, TGameEnd::Won, 1},
    {"lost on the first spin", {50, 0, 1, 64, 5}, 1, 100, TGameEnd::Lost, 1},
    {"won and lost on the first spin", {0, 0, 1, 64, 5}, 1, 100, TGameEnd::WonAndLost, 1},
    // The draws come in blocks of 256 spins: a stop on a block's last spin.
    {"won on the 256th spin", {10, 1000, 1, 64, 5}, 217, 1000, TGameEnd::Won, 256},
    {"no spins", {}, 1, 0, TGameEnd::Unfinished, 0},
    {"one spin", {}, 1, 1, TGameEnd::Unfinished, 1},
    {"two spins, none settled", {}, 1, 2, TGameEnd::Unfinished, 2},
    {"one block and one spin", {}, 7, 257, TGameEnd::Unfinished, 257},
    {"always attacking, no cap", {50, 1000, 1, INT32_MAX, 10}, 3, 3000},
    {"huge stakes and levels", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN}, 4, 3000},
    {"huge stakes, attacking soon", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 9}, 5, 3000},
    {"lowest of everything", {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX}, 6, 3000},
    {"negative stakes", {100, 100, -5, -3, 8}, 8, 3000},
    {"stake of zero, small cap", {30, 30, 0, 3, 8}, 9, 3000},
    {"highest seed", {}, UINT32_MAX, 3000},
    {"seed zero", {}, 0, 3000},
};

TEST(AutoRandomRunTest, EndsInTheStateOfTheGamePlayedSpinBySpin) {
    for (const TRunCase& c : kRuns) {
        for (bool ignoreStops : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (ignoreStops ? ", stops ignored" : ""));
            TPlayed plain(c.Settings, c.Seed);
            PlaySpinBySpin(plain, c.Spins, ignoreStops);
            if (c.End && !ignoreStops) {
                EXPECT_EQ(plain.End, *c.End);
                EXPECT_EQ(plain.Game.SpinCount, c.EndSpin);
            }
            TPlayed fast(c.Settings, c.Seed);
            fast.End = PlayAutoRandomRun(fast.Game, c.Seed, c.Spins, ignoreStops);
            EXPECT_EQ(fast.End, plain.End);
            ExpectSameGame(fast.Game, plain.Game);
        }
    }
}

} // namespace
} // namespace terzine
