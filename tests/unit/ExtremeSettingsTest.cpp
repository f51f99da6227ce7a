/*
 * Drives TGame with settings at the ends of the int32_t range and checks that balances and stakes
 * stay exact, or stop at the int64_t limits, instead of wrapping. Short tables work out the sums
 * for automatic and manual spins by hand. The long test then plays 4000 spins for each setting and
 * each mix of spin kinds, checking after every spin the rules that must hold in any game.
 */
#include "TestSupport.h"

#include "study/SimRun.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <limits>

namespace terzine {
namespace {

using test::kHitNumber;
using test::kMissNumber;
using test::TGameFixture;

constexpr int32_t kMax32 = INT32_MAX;
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

// One lost spin costs more than 32 bits can hold, so the sums need 64. The stake is lowered to
// 2147483646 by the miss, and the next raise by 2 gives 2147483648, one above the cap.
TEST(ExtremeSettingsTest, LargestBaseStakeSettlesAutomaticSpinsExactly) {
    struct TStep {
        bool Hit;
        int64_t Balance;
        int64_t Stake;
    };
    const TStep steps[] = {
        {false, -19327352823, 2147483646}, // 9 * 2147483647 lost
        {true, -12884901885, kMax32},      // +3 * 2147483646; the raise to 2^31 is capped
        {true, -6442450944, kMax32},       // +3 * 2147483647
        {true, -3, kMax32},
        {true, 6442450938, kMax32}, // positive: back to the base stake
    };
    TGameFixture f(kMax32, kMax32, 10);
    int step = 0;
    for (const TStep& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++step));
        f.SettledAuto(s.Hit ? kHitNumber : kMissNumber, true);
        EXPECT_EQ(f.Game.Balance, s.Balance);
        EXPECT_EQ(f.Game.Stake, s.Stake);
    }
    EXPECT_EQ(f.Game.MaxBalance, 6442450938);
    EXPECT_EQ(f.Game.MinBalance, -19327352823);
    EXPECT_EQ(f.Game.MaxStakeSeen, kMax32);
}

// In a manual game a loss opens a recovery phase, whose own balance starts with that loss and goes
// back to 0 when the phase ends.
TEST(ExtremeSettingsTest, LargestBaseStakeSettlesManualSpinsExactly) {
    struct TStep {
        int32_t Number;
        int64_t Balance;
        bool InRecovery;
        int64_t RecoveryBalance;
        int64_t Stake;
    };
    const TStep steps[] = {
        {28, -19327352823, true, -19327352823, 2147483646},
        // The recovery raise to 2^31 passes the cap and ends the phase.
        {5, -12884901885, false, 0, kMax32},
        {8, -6442450944, false, 0, kMax32},
    };
    TGameFixture f(kMax32, kMax32);
    // These numbers fall on streets 1 to 9, one each. 28 lies on street 10 and loses all nine
    // stakes, while 5 on street 2 and 8 on street 3 win.
    for (int32_t number : {1, 4, 7, 10, 13, 16, 19, 22, 25}) f.Manual(number);
    for (const TStep& s : steps) {
        SCOPED_TRACE("number " + std::to_string(s.Number));
        f.Manual(s.Number);
        EXPECT_EQ(f.Game.Balance, s.Balance);
        EXPECT_EQ(f.Game.InRecovery, s.InRecovery);
        EXPECT_EQ(f.Game.RecoveryBalance, s.RecoveryBalance);
        EXPECT_EQ(f.Game.Stake, s.Stake);
    }
    EXPECT_EQ(f.Game.MinBalance, -19327352823);
}

// The start is 5 away from the limit and one spin moves billions, so a plain 64-bit addition would
// overflow. The result has to be the limit itself.
TEST(ExtremeSettingsTest, BalancePinsAtTheLimitInsteadOfWrapping) {
    struct TCase {
        const char* Name;
        int64_t BalanceBefore;
        bool Hit;
        int64_t BalanceAfter;
    };
    const TCase cases[] = {
        {"loss below the lowest balance", kMin64 + 5, false, kMin64},
        {"win above the highest balance", kMax64 - 5, true, kMax64},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGameFixture f(kMax32, kMax32, 10);
        f.Game.Balance = c.BalanceBefore;
        f.SettledAuto(c.Hit ? kHitNumber : kMissNumber, true);
        EXPECT_EQ(f.Game.Balance, c.BalanceAfter);
    }
}

struct TExtremeCase {
    const char* Name;
    int32_t StopLoss;
    int32_t BaseStake;
    int32_t StakeCap;
    int32_t RiskLevel;
};

const TExtremeCase kExtremeCases[] = {
    {"lowest risk", 1000, 1, 64, INT32_MIN},
    {"highest risk", 1000, 1, 64, INT32_MAX},
    {"lowest stop loss", INT32_MIN, 1, 64, 5},
    {"largest base stake", 1000, INT32_MAX, 64, 10},
    {"lowest base stake", 1000, INT32_MIN, 64, 10},
    {"largest stake cap", 1000, 1, INT32_MAX, 10},
    {"lowest stake cap", 1000, 1, INT32_MIN, 10},
    {"everything largest", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
    {"everything lowest", INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
    {"largest base, lowest cap", INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
    {"lowest base, largest cap", INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX},
};

// Manual and automatic spins keep separate phases on one shared game, so switching between them is
// tried as well as each alone.
enum class TMix { AutoOnly, ManualOnly, Alternating };

// The ASSERT macros return from this helper only, so the caller must look at HasFatalFailure to
// end its own loop.
void ExpectGameInvariants(const TGame& game) {
    // The game starts at a balance of 0, so the low can never be above 0 nor the high below it.
    ASSERT_LE(game.MinBalance, std::min<int64_t>(0, game.Balance));
    ASSERT_GE(game.MaxBalance, std::max<int64_t>(0, game.Balance));
    ASSERT_TRUE(game.Attacking == 0 || game.Attacking == 1);
    // The ring of recent streets is indexed from 1 to 12, while the cycle counts from 0 to 14.
    ASSERT_GE(game.RecentPos, 1);
    ASSERT_LE(game.RecentPos, 12);
    ASSERT_GE(game.CyclePos, 0);
    ASSERT_LE(game.CyclePos, 14);
    if (!game.InRecovery) {
        ASSERT_EQ(game.RecoveryBalance, 0);
    }
}

// Thousands of spins at each extreme setting; the sanitizer build turns any
// overflow on the way into a failure.
TEST(ExtremeSettingsTest, LongGamesAtExtremeSettingsKeepTheirInvariants) {
    for (const TExtremeCase& c : kExtremeCases) {
        for (TMix mix : {TMix::AutoOnly, TMix::ManualOnly, TMix::Alternating}) {
            SCOPED_TRACE(std::string(c.Name) + (mix == TMix::AutoOnly     ? ", automatic"
                                                : mix == TMix::ManualOnly ? ", manual"
                                                                          : ", alternating"));
            TGameFixture f(c.BaseStake, c.StakeCap, c.RiskLevel);
            // The stop loss is not among the three values passed to the fixture.
            f.Game.StopLoss = c.StopLoss;
            // A host that says yes to pausing takes the game through its stop-the-run path on
            // attacks.
            f.Host.Pause = true;
            // The casts make the XOR of negative settings an unsigned seed. It does not depend on
            // the mix, so the three mixes of a case get the same numbers.
            TRandom numbers(static_cast<uint32_t>(c.RiskLevel) ^ static_cast<uint32_t>(c.BaseStake));
            for (int i = 0; i < 4000; ++i) {
                const auto number = static_cast<int32_t>(numbers.RandomInt(37));
                // Alternating changes kind every 7 spins: 0 to 6 are automatic, 7 to 13 manual.
                const bool manual = mix == TMix::ManualOnly || (mix == TMix::Alternating && (i / 7) % 2 == 1);
                if (manual) f.Manual(number);
                else f.Auto(number);
                (void)StopReached(f.Game);
                ExpectGameInvariants(f.Game);
                if (HasFatalFailure()) return;
            }
            // A stop that is reached does not end the game here, so all the spins are counted,
            // whatever their kind.
            EXPECT_EQ(f.Game.SpinCount, 4000);
        }
    }
}

} // namespace
} // namespace terzine
