/*
 * Checks what ResetGame sets and what it leaves alone. The figures of the game in progress go back
 * to their starting values, with the stake taken from the base stake, while the settings, the
 * current number, the recent streets and the play marks stay. The first tests plant values by
 * hand; the last plays a long mixed game, resets it and compares it with a fresh fixture through
 * the two helpers.
 */
#include "TestSupport.h"

#include <algorithm>
#include <iterator>

namespace terzine {
namespace {

using test::TGameFixture;
using test::TRecordingHost;

// Every field ResetGame sets, compared one by one so a failure names it.
void ExpectSameResetFields(const TGame& actual, const TGame& expected) {
    EXPECT_EQ(actual.SpinCount, expected.SpinCount);
    EXPECT_EQ(actual.Balance, expected.Balance);
    EXPECT_EQ(actual.MaxBalance, expected.MaxBalance);
    EXPECT_EQ(actual.MinBalance, expected.MinBalance);
    EXPECT_EQ(actual.Stake, expected.Stake);
    EXPECT_EQ(actual.MaxStakeSeen, expected.MaxStakeSeen);
    EXPECT_EQ(actual.AttackCount, expected.AttackCount);
    EXPECT_EQ(actual.Attacking, expected.Attacking);
    EXPECT_EQ(actual.StreetsToPlay, expected.StreetsToPlay);
    EXPECT_EQ(actual.RecentPos, expected.RecentPos);
    EXPECT_EQ(actual.Armed, expected.Armed);
    EXPECT_EQ(actual.InRecovery, expected.InRecovery);
    EXPECT_EQ(actual.RecoveryBalance, expected.RecoveryBalance);
    EXPECT_EQ(actual.CycleLength, expected.CycleLength);
    EXPECT_EQ(actual.CyclePos, expected.CyclePos);
    EXPECT_EQ(actual.CycleLosses, expected.CycleLosses);
}

// The settings have a helper of their own because ResetGame reads them but must not write them.
void ExpectSameSettings(const TGame& actual, const TGame& expected) {
    EXPECT_EQ(actual.StopWin, expected.StopWin);
    EXPECT_EQ(actual.StopLoss, expected.StopLoss);
    EXPECT_EQ(actual.BaseStake, expected.BaseStake);
    EXPECT_EQ(actual.StakeCap, expected.StakeCap);
    EXPECT_EQ(actual.RiskLevel, expected.RiskLevel);
}

TEST(GameResetTest, NewGameStartsFromZeroWithStakeAtBaseStake) {
    TRecordingHost host;
    TRandom rng;
    TGame game(host, rng);
    // Set before the reset, as ResetGame copies it into Stake.
    game.BaseStake = 7;
    // Junk everywhere ResetGame must set a value.
    game.SpinCount = 11;
    // Each planted value differs from the one expected after the reset, so a field that ResetGame
    // skipped would show.
    game.Balance = -5;
    game.MaxBalance = 9;
    game.MinBalance = -9;
    game.Stake = 3;
    game.MaxStakeSeen = 4;
    game.AttackCount = 5;
    game.Attacking = 1;
    game.StreetsToPlay = 2;
    game.RecentPos = 6;
    game.Armed = true;
    game.InRecovery = true;
    game.RecoveryBalance = -8;
    game.CycleLength = 3;
    game.CyclePos = 2;
    game.CycleLosses = 1;

    game.ResetGame();

    EXPECT_EQ(game.SpinCount, 0);
    EXPECT_EQ(game.Balance, 0);
    EXPECT_EQ(game.MaxBalance, 0);
    EXPECT_EQ(game.MinBalance, 0);
    EXPECT_EQ(game.Stake, 7);
    // Not 7 like the stake: the highest stake is recorded by a spin, not by the reset.
    EXPECT_EQ(game.MaxStakeSeen, 0);
    EXPECT_EQ(game.AttackCount, 0);
    EXPECT_EQ(game.Attacking, 0);
    EXPECT_EQ(game.StreetsToPlay, 9);
    EXPECT_EQ(game.RecentPos, 1);
    EXPECT_FALSE(game.Armed);
    EXPECT_FALSE(game.InRecovery);
    EXPECT_EQ(game.RecoveryBalance, 0);
    EXPECT_EQ(game.CycleLength, 15);
    // The last place of a 15-spin cycle, so the first settled spin closes it and full cycles
    // follow.
    EXPECT_EQ(game.CyclePos, 14);
    EXPECT_EQ(game.CycleLosses, 0);
}

TEST(GameResetTest, KeepsNumberRingMarksAndSettings) {
    TRecordingHost host;
    TRandom rng;
    TGame game(host, rng);
    game.CurrentNumber = 34;
    for (int s = 1; s <= TGame::kStreets; ++s) {
        // The streets run down from 12 to 1 and the marks go 1, 2, 0, so a ring or a set of marks
        // filled afresh in plain order, or zeroed, would not match.
        game.RecentStreets[s] = 13 - s;
        game.PlayMarks[s] = s % 3;
    }
    game.StopWin = -1;
    game.StopLoss = 2;
    game.BaseStake = 3;
    game.StakeCap = 4;
    game.RiskLevel = 99;

    game.ResetGame();

    EXPECT_EQ(game.CurrentNumber, 34);
    for (int s = 1; s <= TGame::kStreets; ++s) {
        SCOPED_TRACE("street " + std::to_string(s));
        EXPECT_EQ(game.RecentStreets[s], 13 - s);
        EXPECT_EQ(game.PlayMarks[s], s % 3);
    }
    EXPECT_EQ(game.StopWin, -1);
    EXPECT_EQ(game.StopLoss, 2);
    EXPECT_EQ(game.BaseStake, 3);
    EXPECT_EQ(game.StakeCap, 4);
    EXPECT_EQ(game.RiskLevel, 99);
}

// The stake is a copy made at the reset, so a new base stake leaves the current stake at 7.
TEST(GameResetTest, LaterBaseStakeChangeDoesNotReachTheStake) {
    TGameFixture f(7);
    f.Game.BaseStake = 3;
    EXPECT_EQ(f.Game.Stake, 7);
}

TEST(GameResetTest, ResetAfterLongMixedGameLeavesNothingOfItBehind) {
    TGameFixture played(2, 20, 8);
    TRandom numbers(2024);
    for (int i = 0; i < 3000; ++i) {
        // Forty automatic spins, then forty manual ones, in turn.
        const auto number = static_cast<int32_t>(numbers.RandomInt(37));
        // Stretches of each kind, so both the recovery phase and the automatic
        // attack get going.
        if ((i / 40) % 2 == 0) played.Auto(number);
        else played.Manual(number);
    }
    // On a game that had not moved, the comparison after the reset would prove little.
    ASSERT_NE(played.Game.Balance, 0) << "the game played should have moved";

    // The number, the streets and the marks survive the reset, so they are compared with this
    // copy; a fresh fixture has not played the spins that filled them.
    const TGame before = played.Game;
    played.Game.ResetGame();

    // Built with the same three settings, since the stake after a reset depends on the base stake.
    TGameFixture fresh(2, 20, 8);
    ExpectSameResetFields(played.Game, fresh.Game);
    ExpectSameSettings(played.Game, fresh.Game);
    EXPECT_EQ(played.Game.CurrentNumber, before.CurrentNumber);
    EXPECT_TRUE(std::equal(std::begin(played.Game.RecentStreets), std::end(played.Game.RecentStreets),
                           std::begin(before.RecentStreets)));
    EXPECT_TRUE(std::equal(std::begin(played.Game.PlayMarks), std::end(played.Game.PlayMarks),
                           std::begin(before.PlayMarks)));
}

} // namespace
} // namespace terzine
