/*
 * Plays automatic spins on TGame and checks what they do to the balance, the stake, the 15-spin
 * cycle and the attack flag. Each test builds a fixture from a base stake, a stake cap and a risk
 * level, feeds it numbers and reads the game's public fields. A number is judged against the marks
 * the spin before it left, and an attack flagged by one spin is staked on the next, so the order
 * of spins matters. SettledAuto serves the tests of a single spin's sums; Auto lets marks, cycle
 * and attack build up as in play.
 */
#include "TestSupport.h"

#include "core/Wheel.h"

#include <climits>

namespace terzine {
namespace {

using test::kHitNumber;
using test::kMissNumber;
using test::TGameFixture;

// A number that the marks left by the previous automatic spin win or lose on.
int32_t NumberOnStreetWithMark(const TGame& game, int32_t mark) {
    // Street s holds the numbers 3s - 2 to 3s, so 3 * s is its highest: street 4 gives 12.
    for (int s = 1; s <= TGame::kStreets; ++s)
        if (game.PlayMarks[s] == mark) return 3 * s;
    // ADD_FAILURE does not leave the function, so a number must still be returned.
    ADD_FAILURE() << "no street with mark " << mark;
    return 0;
}

// A hit wins 3 stakes net (12 back less the 9 laid) and a miss loses 9. While the balance is below
// zero a hit raises the stake by 2 and a miss lowers it by 1. Each step starts from the balance
// and stake the step before left, so the rows cannot be reordered.
TEST(AutoSpinTest, WorkedStakeSequence) {
    struct TStep {
        bool Hit;
        int64_t Balance;
        int64_t Stake;
    };
    const TStep steps[] = {
        {false, -9, 1},  // a stake of 1 is not lowered
        {true, -6, 3},   // -9 - 9 + 12
        {false, -33, 2}, // -6 - 27
        {true, -27, 4},  // -33 - 18 + 24
        {true, -15, 6},  // -27 - 36 + 48
        {true, 3, 1},    // -15 - 54 + 72: positive, back to the base stake
    };
    TGameFixture f(1, 64, 10);
    int spin = 0;
    for (const TStep& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++spin));
        f.SettledAuto(step.Hit ? kHitNumber : kMissNumber, true);
        EXPECT_EQ(f.Game.Balance, step.Balance);
        EXPECT_EQ(f.Game.Stake, step.Stake);
    }
    // The low of -33 comes on the third step and the high of 3 on the last, which was played at
    // the top stake of 6.
    EXPECT_EQ(f.Game.MaxBalance, 3);
    EXPECT_EQ(f.Game.MinBalance, -33);
    EXPECT_EQ(f.Game.MaxStakeSeen, 6);
}

// Each row plants a balance and a stake, then settles one spin. Zero belongs to neither side: -15
// + 3 * 5 = 0 neither raises the stake nor returns it to the base. The cap cuts a raised stake (63
// + 2 = 65 becomes 64) but not the return to base, so a base of 100 stands over a cap of 64 once
// the balance is positive.
TEST(AutoSpinTest, SingleSettledSpin) {
    struct TCase {
        const char* Name;
        bool Attacking;
        int32_t Number;
        // Only a mark of exactly 1 makes a hit: the row with a 2 loses on the same number that
        // wins with a 1.
        int32_t StreetOneMark;
        int64_t BalanceBefore;
        int64_t StakeBefore;
        int32_t BaseStake;
        int32_t StakeCap;
        int64_t BalanceAfter;
        int64_t StakeAfter;
        // Non-hits count with or without an attack, since their number is what arms one.
        int32_t NonHitsCounted;
    };
    const TCase cases[] = {
        {"hit to exactly zero keeps the stake", true, kHitNumber, 1, -15, 5, 1, 64, 0, 5, 0},
        {"hit to exactly zero is still capped", true, kHitNumber, 1, -15, 5, 1, 4, 0, 4, 0},
        {"raise past the cap is cut to it", true, kHitNumber, 1, -1000, 63, 1, 64, -811, 64, 0},
        {"hit into the positive returns to base", true, kHitNumber, 1, 10, 5, 1, 64, 25, 1, 0},
        {"miss with positive balance returns to base", true, kMissNumber, 1, 100, 5, 2, 64, 55, 2, 1},
        {"miss lowers a stake above 1", true, kMissNumber, 1, -10, 5, 1, 64, -55, 4, 1},
        {"base above cap returns whenever positive", true, kHitNumber, 1, 0, 100, 100, 64, 300, 100, 0},
        {"base above cap cut after negative hit", true, kHitNumber, 1, -1000, 100, 100, 64, -700, 64, 0},
        {"zero loses all nine stakes", true, 0, 1, 0, 2, 1, 64, -18, 1, 1},
        {"zero unattacked only counts", false, 0, 1, -4, 2, 1, 64, -4, 2, 1},
        {"unattacked hit leaves figures", false, kHitNumber, 1, -4, 2, 1, 64, -4, 2, 0},
        {"unattacked spin still resets stake when positive", false, kMissNumber, 1, 5, 9, 1, 64, 5, 1, 1},
        {"mark of 2 is no hit", true, kHitNumber, 2, 0, 1, 1, 64, -9, 1, 1},
        {"number above 36 is like the zero", true, 37, 1, 0, 2, 1, 64, -18, 1, 1},
        {"largest number is like the zero", true, INT32_MAX, 1, 0, 2, 1, 64, -18, 1, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGameFixture f(c.BaseStake, c.StakeCap, 10);
        f.Game.Balance = c.BalanceBefore;
        f.Game.Stake = c.StakeBefore;
        f.Game.CyclePos = 3; // well inside a cycle, so the count survives
        f.SettledAuto(c.Number, c.Attacking, c.StreetOneMark);
        EXPECT_EQ(f.Game.Balance, c.BalanceAfter);
        EXPECT_EQ(f.Game.Stake, c.StakeAfter);
        EXPECT_EQ(f.Game.CycleLosses, c.NonHitsCounted);
        EXPECT_EQ(f.Game.CyclePos, 4);
    }
}

// A spin is settled only when two came before it, so the first two leave balance, stake and cycle
// as ResetGame set them. CyclePos starts at 14, the last place of the cycle, so the first settled
// spin closes that cycle at once.
TEST(AutoSpinTest, FirstTwoSpinsAreNeverSettledAndTheThirdEndsTheFirstCycle) {
    TGameFixture f(3, 64, 10);
    for (int spin = 1; spin <= 2; ++spin) {
        SCOPED_TRACE("spin " + std::to_string(spin));
        f.Auto(0);
        EXPECT_EQ(f.Game.Balance, 0);
        EXPECT_EQ(f.Game.Stake, 3);
        EXPECT_EQ(f.Game.CyclePos, 14);
        EXPECT_EQ(f.Game.CycleLosses, 0);
        EXPECT_EQ(f.Game.MaxBalance, 0);
        EXPECT_EQ(f.Game.MinBalance, 0);
        EXPECT_EQ(f.Game.SpinCount, spin);
        // Risk 10 flags an attack on each spin, and the count goes up even when nothing is
        // settled.
        EXPECT_EQ(f.Game.AttackCount, spin);
        EXPECT_EQ(f.Game.MaxStakeSeen, 3);
    }
    f.Auto(0); // a non-hit, attacked
    // Nine stakes of 3 are lost. The non-hit is not seen in CycleLosses, because the end of the
    // cycle clears it.
    EXPECT_EQ(f.Game.Balance, -27);
    EXPECT_EQ(f.Game.MinBalance, -27);
    EXPECT_EQ(f.Game.CyclePos, 0);
    EXPECT_EQ(f.Game.CycleLosses, 0);
}

// The attack arms once the non-hits reach 10 - risk: 5 for risk 5, 15 for risk -5, none needed
// from 10 up. For INT32_MIN that is 2147483658, more than an int32_t holds, so no count can reach
// it.
TEST(AutoSpinTest, RiskLevelSetsHowManyNonHitsArmTheAttack) {
    struct TCase {
        int32_t Risk;
        int32_t LossesThatDoNotArm; // -1: every count arms
        int32_t LossesThatArm;      // -1: no count arms
    };
    const TCase cases[] = {
        {1, 8, 9},      {5, 4, 5},         {9, 0, 1},       {10, -1, 0},
        {11, -1, 0},    {INT32_MAX, -1, 0}, {0, 9, 10},      {-5, 14, 15},
        {INT32_MIN, INT32_MAX, -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("risk " + std::to_string(c.Risk));
        // A new fixture for each count, so that an attack armed by one try cannot carry over into
        // the next.
        auto attackingAfter = [&](int32_t losses) {
            TGameFixture f(1, 64, c.Risk);
            f.Game.CycleLosses = losses; // an unsettled first spin keeps it
            f.Auto(5);
            return f.Game.Attacking;
        };
        if (c.LossesThatDoNotArm >= 0) {
            EXPECT_EQ(attackingAfter(c.LossesThatDoNotArm), 0);
        }
        if (c.LossesThatArm >= 0) {
            EXPECT_EQ(attackingAfter(c.LossesThatArm), 1);
        }
    }
}

TEST(AutoSpinTest, RiskTenAndAboveAttacksFromTheFirstSpin) {
    for (int32_t risk : {10, 11, 99, INT32_MAX}) {
        SCOPED_TRACE("risk " + std::to_string(risk));
        TGameFixture f(1, 64, risk);
        f.Auto(7);
        EXPECT_EQ(f.Game.Attacking, 1);
        EXPECT_EQ(f.Game.AttackCount, 1);
        f.Auto(7); // attacked but unsettled: costs nothing
        EXPECT_EQ(f.Game.AttackCount, 2);
        EXPECT_EQ(f.Game.Balance, 0);
    }
}

// Once armed, the attack stays on through hits until spin 15 closes the cycle. In HMHMHMHMMHHHHHH
// the fifth M is spin 9, so the flag is 1 after spins 9 to 14, which makes six attacks, and 0
// after spin 15.
TEST(AutoSpinTest, AttackLastsFromTheThresholdToTheEndOfTheCycle) {
    struct TCase {
        const char* Outcomes;       // H hit, M non-hit, for spins 1..15 of a cycle
        const char* AttackingAfter; // 1 where the next spin is attacked
    };
    const TCase cases[] = {
        {"MMMMMHHHHHHHHHH", "000011111111110"},
        {"HMHMHMHMMHHHHHH", "000000001111110"},
        {"MMMMMMMMMMMMMMM", "000011111111110"},
        {"MHMHMHMHHHHHHHH", "000000000000000"}, // four non-hits only
        {"HHHHHHHHHHMMMMM", "000000000000000"}, // the fifth falls on spin 15
        {"HHHHHHHHHMMMMMH", "000000000000010"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Outcomes);
        TGameFixture f(1, 64, 5);
        for (int i = 0; i < 3; ++i) f.Auto(0); // two unsettled spins and the short first cycle
        ASSERT_EQ(f.Game.CyclePos, 0);
        int attacks = 0;
        for (int k = 0; k < 15; ++k) {
            SCOPED_TRACE("spin " + std::to_string(k + 1) + " of the cycle");
            const bool hit = c.Outcomes[k] == 'H';
            // The number is picked from the marks as they stand before the spin, since the spin
            // writes new ones.
            f.Auto(NumberOnStreetWithMark(f.Game, hit ? 1 : 0));
            EXPECT_EQ(f.Game.Attacking, c.AttackingAfter[k] - '0');
            attacks += f.Game.Attacking;
        }
        EXPECT_EQ(f.Game.CyclePos, 0);
        EXPECT_EQ(f.Game.CycleLosses, 0);
        EXPECT_EQ(f.Game.AttackCount, attacks);
    }
}

// All 2000 spins are flagged, but 9 or 3 times a stake of 0 moves nothing. The balance is never
// below zero, so no hit adds 2 to the stake either.
TEST(AutoSpinTest, BaseStakeZeroNeverMovesTheBalance) {
    TGameFixture f(0, 64, 10);
    TRandom numbers(3);
    for (int i = 0; i < 2000; ++i) f.Auto(static_cast<int32_t>(numbers.RandomInt(37)));
    EXPECT_EQ(f.Game.Balance, 0);
    EXPECT_EQ(f.Game.Stake, 0);
    EXPECT_EQ(f.Game.MaxStakeSeen, 0);
    EXPECT_EQ(f.Game.MaxBalance, 0);
    EXPECT_EQ(f.Game.MinBalance, 0);
    EXPECT_EQ(f.Game.AttackCount, 2000);
}

// ResetGame leaves this figure at 0; the first spin records the stake even with no attack on.
TEST(AutoSpinTest, MaxStakeSeenIsTheBaseStakeAfterTheFirstSpin) {
    TGameFixture f(4, 64, 1);
    f.Auto(12);
    EXPECT_EQ(f.Game.Attacking, 0);
    EXPECT_EQ(f.Game.MaxStakeSeen, 4);
}

// The host is asked after each spin that leaves Attacking at 1, and only its yes stops the run.
// The questions therefore match the attacked spins in both rounds, the stops only in the first.
TEST(AutoSpinTest, PauseOnAttackStopsTheRunAfterEveryAttackedSpin) {
    for (bool pause : {true, false}) {
        SCOPED_TRACE(pause ? "pause on attack" : "no pause");
        TGameFixture f(1, 64, 7);
        f.Host.Pause = pause;
        TRandom numbers(11);
        int attackedSpins = 0;
        for (int i = 0; i < 2000; ++i) {
            const int stopsBefore = f.Host.StopRuns;
            f.Auto(static_cast<int32_t>(numbers.RandomInt(37)));
            attackedSpins += f.Game.Attacking;
            ASSERT_EQ(f.Host.StopRuns - stopsBefore, pause ? f.Game.Attacking : 0) << "spin " << i + 1;
        }
        // A game that never attacked would satisfy the other checks without testing anything.
        EXPECT_GT(attackedSpins, 0);
        EXPECT_EQ(f.Host.PauseQuestions, attackedSpins);
        EXPECT_TRUE(f.Host.Alerts.empty());
    }
}

TEST(AutoSpinTest, MarksAreNineDistinctStreetsAfterEverySpin) {
    TGameFixture f(1, 64, 5);
    for (int i = 0; i < 500; ++i) {
        f.Auto(i % 37);
        int marked = 0;
        for (int s = 1; s <= TGame::kStreets; ++s) {
            ASSERT_TRUE(f.Game.PlayMarks[s] == 0 || f.Game.PlayMarks[s] == 1);
            marked += f.Game.PlayMarks[s];
        }
        ASSERT_EQ(marked, 9);
    }
}

// Manual spins count towards the two that must come before a settled one. Had the automatic spin
// not been settled, CyclePos would still be 14.
TEST(AutoSpinTest, TwoManualSpinsLetTheFirstAutomaticSpinSettle) {
    TGameFixture f(1, 64, 5);
    f.Manual(1);
    f.Manual(1);
    f.Auto(0);
    EXPECT_EQ(f.Game.SpinCount, 3);
    EXPECT_EQ(f.Game.CyclePos, 0) << "a settled spin ends the first cycle";
}

} // namespace
} // namespace terzine
