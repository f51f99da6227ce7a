/*
 * Feeds numbers by hand into a game and checks the money and attack figures left after each spin.
 * Many tests replay the start of one shared run of fifteen numbers to reach a known state, such as
 * an attack armed after nine spins or recovery open after ten, and go on from there. Changing
 * those numbers therefore shifts the expected figures of the tests built on them. A spin is first
 * settled against the streets chosen before it; only then are the streets and stake for the next
 * spin set.
 */
#include "TestSupport.h"

#include <climits>
#include <vector>

namespace terzine {
namespace {

using test::PlayedStreets;
using test::TGameFixture;

constexpr const char* kRecoveryAlert = "Imposta i colpi di recupero";

// The numbers of the worked example of manual play: nine streets one after
// the other, then a miss, two hits, the zero, a miss and a hit.
const std::vector<int32_t> kWorkedNumbers = {1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 5, 8, 0, 2, 3};

// An attack covers nine streets and a hit pays twelve stakes, so at stake 1 a hit nets 3 and a
// miss or the zero costs 9. Spins 10 to 12 give 0 - 9 = -9, then -9 + 3 = -6, then at stake 3 -6 +
// 9 = 3, which ends recovery.
struct TWorkedRow {
    int64_t Balance;
    bool InRecovery;
    int64_t RecoveryBalance;
    // The stake for the next spin, not the one just settled: spin 11 leaves 3 here, but its own
    // hit was paid at stake 1.
    int64_t Stake;
    int64_t MaxStakeSeen;
    // Goes down by one with each attacked spin in recovery. It stays at 12 once spin 12 has ended
    // the phase, and is back at 14 when spin 14 opens another.
    int32_t CyclePos;
    int64_t MaxBalance;
    int64_t MinBalance;
    // Counts the spins that end with the attack on, not the phases: 1 after the ninth spin and one
    // more after each later spin.
    int64_t AttackCount;
    const char* Played; // shown as played for the next spin, "(2)" for a mark of 2
};

// After each of the fifteen spins. The last three figures are recorded by
// manual spins on purpose, so a game played by hand is not stuck at zero.
const TWorkedRow kWorkedRows[] = {
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 0, 14, 0, 0, 0, ""},
    {0, false, 0, 1, 1, 14, 0, 0, 1, "1 2 3 4 5 6 7 8 9"},
    {-9, true, -9, 1, 1, 14, 0, -9, 2, "2 3 4 5 6 7 8 9 10"},
    {-6, true, -6, 3, 3, 13, 0, -9, 3, "2 3 4 5 6 7 8 9 10"},
    {3, false, 0, 1, 3, 12, 3, -9, 4, "1 2 3 5 6 7 8 9 10"},
    {-6, false, 0, 1, 3, 12, 3, -9, 5, "2(2) 3 4 5 6 7 8 9 10"},
    {-15, true, -9, 1, 3, 14, 3, -15, 6, "1 2 3(2) 5 6 7 8 9 10"},
    {-12, true, -6, 3, 3, 13, 3, -15, 7, "1(2) 2 3 4 6 7 8 9 10"},
};

// The index is not checked, so spins must not exceed the fifteen numbers.
void PlayWorkedExample(TGameFixture& f, size_t spins = kWorkedNumbers.size()) {
    for (size_t i = 0; i < spins; ++i) f.Manual(kWorkedNumbers[i]);
}

TEST(ManualSpinTest, ShownAsPlayedNeedsAttackAndMarkExceptForTheZero) {
    struct TCase {
        int32_t Street;
        int32_t Attacking;
        int32_t Mark;
        bool Played;
    };
    // Street 0 counts as played even with the attack off and no marks. 13, -1 and INT32_MAX are
    // false although all twelve streets carry a mark, so the range has to be tested before the
    // street is used as an index.
    const TCase cases[] = {
        {0, 0, 0, true}, {0, 1, 0, true},   {1, 1, 1, true},   {12, 1, 2, true}, {5, 0, 1, false},
        {5, 1, 0, false}, {13, 1, 1, false}, {-1, 1, 1, false}, {INT32_MAX, 1, 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("street " + std::to_string(c.Street) + " attacking " + std::to_string(c.Attacking) +
                     " mark " + std::to_string(c.Mark));
        TGameFixture f;
        for (int s = 1; s <= TGame::kStreets; ++s) f.Game.PlayMarks[s] = c.Mark;
        f.Game.Attacking = c.Attacking;
        EXPECT_EQ(f.Game.IsShownAsPlayed(c.Street), c.Played);
    }
}

TEST(ManualSpinTest, WorkedExample) {
    TGameFixture f(1, 64);
    for (size_t i = 0; i < kWorkedNumbers.size(); ++i) {
        SCOPED_TRACE("spin " + std::to_string(i + 1) + ", number " + std::to_string(kWorkedNumbers[i]));
        f.Manual(kWorkedNumbers[i]);
        // Rows and numbers are paired by index, so a number added to the run needs a row here too.
        const TWorkedRow& row = kWorkedRows[i];
        EXPECT_EQ(f.Game.Balance, row.Balance);
        EXPECT_EQ(f.Game.InRecovery, row.InRecovery);
        EXPECT_EQ(f.Game.RecoveryBalance, row.RecoveryBalance);
        EXPECT_EQ(f.Game.Stake, row.Stake);
        EXPECT_EQ(f.Game.MaxStakeSeen, row.MaxStakeSeen);
        EXPECT_EQ(f.Game.CyclePos, row.CyclePos);
        // Stays 0 because the misses at spins 10 and 14 each open a phase, and the opening miss is
        // not counted.
        EXPECT_EQ(f.Game.CycleLosses, 0);
        EXPECT_EQ(f.Game.MaxBalance, row.MaxBalance);
        EXPECT_EQ(f.Game.MinBalance, row.MinBalance);
        EXPECT_EQ(f.Game.AttackCount, row.AttackCount);
        EXPECT_EQ(PlayedStreets(f.Game), row.Played);
        EXPECT_EQ(f.Game.SpinCount, static_cast<int64_t>(i + 1));
    }
    EXPECT_EQ(f.Host.StopRuns, 0);
    EXPECT_TRUE(f.Host.Alerts.empty());
}

TEST(ManualSpinTest, WorkedExampleWithPauseOnAttackStopsAndAlerts) {
    TGameFixture f(1, 64);
    f.Host.Pause = true;
    std::vector<int> stoppedAfter;
    std::vector<int> alertedOn;
    for (size_t i = 0; i < kWorkedNumbers.size(); ++i) {
        const int stopsBefore = f.Host.StopRuns;
        const size_t alertsBefore = f.Host.Alerts.size();
        f.Manual(kWorkedNumbers[i]);
        const int spin = static_cast<int>(i + 1);
        // One entry for each stop rather than each spin, so a spin that stopped twice would show
        // up twice and break the comparison.
        for (int k = stopsBefore; k < f.Host.StopRuns; ++k) stoppedAfter.push_back(spin);
        for (size_t k = alertsBefore; k < f.Host.Alerts.size(); ++k) {
            EXPECT_EQ(f.Host.Alerts[k], kRecoveryAlert);
            alertedOn.push_back(spin);
        }
    }
    // Each spin that ends with the attack on stops the run, beginning with the ninth, which arms
    // it.
    EXPECT_EQ(stoppedAfter, (std::vector<int>{9, 10, 11, 12, 13, 14, 15}));
    // Only a spin that opens recovery alerts. Spins 11 and 15 end in recovery too, but it was
    // already running.
    EXPECT_EQ(alertedOn, (std::vector<int>{10, 14}));
    // The pause changes nothing in the figures.
    EXPECT_EQ(f.Game.Balance, -12);
    EXPECT_EQ(f.Game.RecoveryBalance, -6);
}

TEST(ManualSpinTest, StakeAboveCapEndsRecoveryWhateverItsBalance) {
    TGameFixture f(1, 2);
    // Spin 11 is a hit that raises the stake from 1 to 3. That is above the cap of 2, so the phase
    // ends with 6 still lost.
    PlayWorkedExample(f, 11);
    EXPECT_EQ(f.Game.Balance, -6);
    EXPECT_FALSE(f.Game.InRecovery);
    EXPECT_EQ(f.Game.RecoveryBalance, 0);
    EXPECT_EQ(f.Game.Stake, 1) << "the next attack is at the base stake";
    EXPECT_EQ(f.Game.MaxStakeSeen, 1);
    // 8 is on street 3, which is played: a hit at stake 1 gives -6 + 3 = -3.
    f.Manual(8);
    EXPECT_EQ(f.Game.Balance, -3);
    EXPECT_FALSE(f.Game.InRecovery);
}

TEST(ManualSpinTest, BaseStakeZeroRecoversOnlyOnceAHitRaisesTheStake) {
    struct TRow {
        int32_t Number;
        int64_t Balance;
        bool InRecovery;
        int64_t RecoveryBalance;
        int64_t Stake;
    };
    const TRow rows[] = {
        {28, 0, true, 0, 0}, // a miss that costs nothing: no stake raised to 1
        {28, 0, true, 0, 2}, // a hit at stake 0 raises it all the same
        {5, 6, false, 0, 0}, // -18 + 24 wins the phase back
    };
    TGameFixture f(0, 64);
    // Streets 1 to 9 are now played, so the first 28, on street 10, misses. That street then joins
    // the played ones and the second 28 hits.
    PlayWorkedExample(f, 9);
    for (const TRow& row : rows) {
        SCOPED_TRACE("number " + std::to_string(row.Number));
        f.Manual(row.Number);
        EXPECT_EQ(f.Game.Balance, row.Balance);
        EXPECT_EQ(f.Game.InRecovery, row.InRecovery);
        EXPECT_EQ(f.Game.RecoveryBalance, row.RecoveryBalance);
        EXPECT_EQ(f.Game.Stake, row.Stake);
    }
}

TEST(ManualSpinTest, ZeroOrNumberAboveThirtySixInRecoveryRaisesStakeAndCostsAll) {
    for (int32_t number : {0, 37, 100}) {
        SCOPED_TRACE("number " + std::to_string(number));
        TGameFixture f(1, 64);
        PlayWorkedExample(f, 10); // recovery running, stake 1, -9
        f.Manual(number);
        EXPECT_EQ(f.Game.Balance, -18);
        EXPECT_EQ(f.Game.RecoveryBalance, -18);
        EXPECT_EQ(f.Game.Stake, 3);
        EXPECT_EQ(f.Game.CycleLosses, 0) << "counted as a hit";
        // Numbers above 36 are stored as street 0 as well; by plain division 37 would land on a
        // thirteenth street.
        EXPECT_EQ(f.Game.RecentStreets[11], 0);
    }
}

TEST(ManualSpinTest, NumberAboveThirtySixOutsideRecoveryIsSettledLikeTheZero) {
    // 2147483647 is the largest int32_t, so even adding 1 to it while working out a street would
    // overflow.
    for (int32_t number : {0, 37, 2147483647}) {
        SCOPED_TRACE("number " + std::to_string(number));
        TGameFixture f(1, 64);
        PlayWorkedExample(f, 12);
        // The balance goes from 3 to 3 - 9 = -6. A miss on a street would open recovery here, but
        // the zero does not.
        f.Manual(number);
        EXPECT_EQ(f.Game.Balance, -6);
        EXPECT_FALSE(f.Game.InRecovery);
        EXPECT_EQ(PlayedStreets(f.Game), "2(2) 3 4 5 6 7 8 9 10");
    }
}

// A number on a street that the next spin does not play.
int32_t MissingNumber(const TGame& game) {
    // 3 * s is the highest number on street s, for example 30 on street 10.
    for (int s = 1; s <= TGame::kStreets; ++s)
        if (game.PlayMarks[s] == 0) return 3 * s;
    ADD_FAILURE() << "every street is played";
    return 0;
}

TEST(ManualSpinTest, SixteenthAttackedSpinOfRecoveryStartsANewWindow) {
    TGameFixture f(1, 64);
    PlayWorkedExample(f, 9);
    for (int attacked = 1; attacked <= 15; ++attacked) {
        SCOPED_TRACE("attacked spin " + std::to_string(attacked) + " of the phase");
        ASSERT_EQ(f.Game.Attacking, 1);
        f.Manual(MissingNumber(f.Game));
        ASSERT_TRUE(f.Game.InRecovery);
        // The opening miss gives position 14 and 0 losses, the fifteenth attacked spin position 0
        // and 14 losses.
        EXPECT_EQ(f.Game.CyclePos, 15 - attacked);
        EXPECT_EQ(f.Game.CycleLosses, attacked - 1) << "the miss that opens the phase is not counted";
    }
    ASSERT_EQ(f.Game.Attacking, 1);
    f.Manual(MissingNumber(f.Game));
    EXPECT_TRUE(f.Game.InRecovery);
    EXPECT_EQ(f.Game.CyclePos, 14);
    EXPECT_EQ(f.Game.CycleLosses, 1) << "counted from 0 again";
}

TEST(ManualSpinTest, FewerThanNineStreetsWaitAndRecoveryKeepsItsState) {
    TGameFixture f(1, 64);
    PlayWorkedExample(f, 10);
    ASSERT_TRUE(f.Game.InRecovery);
    // Zeros push the streets out of the ring, and in recovery each one costs
    // without paying, so the phase cannot be won back meanwhile.
    int spins = 0;
    while (f.Game.Attacking == 1) {
        // Bounds the loop, which would otherwise never end if zeros failed to drop the attack.
        ASSERT_LT(++spins, 20) << "repeated zeros should drop the attack";
        f.Manual(0);
    }
    ASSERT_TRUE(f.Game.InRecovery);
    // A copy taken once the attack is off; the waiting spins must leave these figures as they are.
    const TGame waiting = f.Game;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("waiting spin " + std::to_string(i + 1));
        f.Manual(0);
        EXPECT_EQ(f.Game.Attacking, 0);
        EXPECT_EQ(f.Game.Balance, waiting.Balance);
        EXPECT_TRUE(f.Game.InRecovery);
        EXPECT_EQ(f.Game.RecoveryBalance, waiting.RecoveryBalance);
        EXPECT_EQ(f.Game.Stake, waiting.Stake);
        EXPECT_EQ(f.Game.CyclePos, waiting.CyclePos);
        EXPECT_EQ(f.Game.CycleLosses, waiting.CycleLosses);
    }
}

TEST(ManualSpinTest, FewStreetsOnlyNeverAttack) {
    TGameFixture f(1, 64);
    // Gives 1, 4, 7 and so on up to 22, so streets 1 to 8 and never the ninth that an attack
    // needs.
    for (int i = 0; i < 100; ++i) f.Manual(1 + 3 * (i % 8)); // eight streets over and over
    EXPECT_EQ(f.Game.Attacking, 0);
    EXPECT_EQ(f.Game.Balance, 0);
    EXPECT_EQ(f.Game.AttackCount, 0);
    EXPECT_EQ(f.Game.MaxStakeSeen, 0);
}

TEST(ManualSpinTest, ResetKeepsTheRingSoTheNextSpinCanArmAtOnce) {
    TGameFixture f(1, 64);
    PlayWorkedExample(f);
    f.Game.ResetGame();
    EXPECT_EQ(PlayedStreets(f.Game), "") << "nothing shown after a reset";
    // The attack is off when 34 falls, so nothing is settled and the balance stays 0. Its street
    // 12 joins those remembered from before the reset.
    f.Manual(34);
    EXPECT_EQ(f.Game.Attacking, 1);
    EXPECT_EQ(PlayedStreets(f.Game), "1 2 3 6 7 8 9 10 12");
    EXPECT_EQ(f.Game.Stake, 1);
    EXPECT_EQ(f.Game.Balance, 0);
    EXPECT_EQ(f.Game.SpinCount, 1);
}

TEST(ManualSpinTest, AutomaticSpinThatDropsAnArmedAttackLatchesManualSpins) {
    TGameFixture f(1, 64, 1);
    PlayWorkedExample(f, 9);
    ASSERT_TRUE(f.Game.Armed);
    f.Auto(34); // risk 1 needs nine non-hits: the attack goes off
    ASSERT_EQ(f.Game.Attacking, 0);
    EXPECT_TRUE(f.Game.Armed);

    const int64_t balance = f.Game.Balance;
    // Six different streets in a row would be ample to arm, but Armed is still set from the
    // dropped attack and blocks it.
    for (int32_t number : {28, 31, 34, 1, 4, 7}) {
        SCOPED_TRACE("manual " + std::to_string(number));
        f.Manual(number);
        EXPECT_EQ(f.Game.Attacking, 0);
        EXPECT_EQ(f.Game.Balance, balance);
    }

    f.Game.RiskLevel = 10;
    f.Auto(34); // attacks again
    ASSERT_EQ(f.Game.Attacking, 1);
    f.Manual(10); // settled against the automatic marks, then clears the latch and arms anew
    EXPECT_EQ(f.Game.Attacking, 1);
    EXPECT_TRUE(f.Game.Armed);
}

TEST(ManualSpinTest, ResetClearsTheLatch) {
    TGameFixture f(1, 64, 1);
    PlayWorkedExample(f, 9);
    f.Auto(34);
    ASSERT_TRUE(f.Game.Armed);
    f.Game.ResetGame();
    // Without the reset this spin would leave the attack off, as in the test above.
    f.Manual(28);
    EXPECT_EQ(f.Game.Attacking, 1);
}

TEST(ManualSpinTest, ManualFiguresFollowTheBalanceEvenWhenStartedMidGame) {
    TGameFixture f(1, 64);
    // Figures left by earlier spins of the game stay unless passed.
    f.Game.MaxBalance = 100;
    f.Game.MinBalance = -5;
    f.Game.AttackCount = 40;
    PlayWorkedExample(f);
    // The run peaks at 3, below 100, but falls to -15, past -5. Its seven attacked spins bring the
    // count from 40 to 47.
    EXPECT_EQ(f.Game.MaxBalance, 100);
    EXPECT_EQ(f.Game.MinBalance, -15);
    EXPECT_EQ(f.Game.AttackCount, 47);
}

} // namespace
} // namespace terzine
