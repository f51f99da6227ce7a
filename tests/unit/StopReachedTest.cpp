/*
 * Checks how a game's end is decided from its balance and its two stop levels. Each case
 * overwrites these three fields in a fresh game and compares the answer, where an empty optional
 * means that play goes on.
 */
#include "TestSupport.h"

#include "study/SimRun.h"

#include <climits>

namespace terzine {
namespace {

using test::TGameFixture;

TEST(StopReachedTest, StopWinAndStopLossLevels) {
    struct TCase {
        const char* Name;
        int32_t StopWin;
        int32_t StopLoss;
        int64_t Balance;
        std::optional<TGameEnd> End;
    };
    // A win needs Balance >= StopWin and a loss needs Balance <= -StopLoss, both inclusive and
    // judged independently: with -20 and 10, a balance of -10 meets both. Negating INT32_MIN gives
    // 2^31, which needs 64 bits, so a balance of 0 is already lost there and 2147483649 is the
    // first one that is not.
    const TCase cases[] = {
        {"balance reaches stop-win", 50, 1000, 50, TGameEnd::Won},
        {"balance above stop-win", 50, 1000, 51, TGameEnd::Won},
        {"just below stop-win", 50, 1000, 49, std::nullopt},
        {"balance falls to stop-loss", 50, 1000, -1000, TGameEnd::Lost},
        {"balance below stop-loss", 50, 1000, -1001, TGameEnd::Lost},
        {"just above stop-loss", 50, 1000, -999, std::nullopt},
        {"overlapping levels", -20, 10, -10, TGameEnd::WonAndLost},
        {"zero levels at zero balance", 0, 0, 0, TGameEnd::WonAndLost},
        {"lowest stop-loss is lost at once", INT32_MAX, INT32_MIN, 0, TGameEnd::Lost},
        {"lowest stop-loss reaches up to 2^31", INT32_MAX, INT32_MIN, 2147483648, TGameEnd::WonAndLost},
        {"lowest stop-loss ends at 2^31", INT32_MAX, INT32_MIN, 2147483649, TGameEnd::Won},
        {"largest stop-win not reached", INT32_MAX, INT32_MAX, 2147483646, std::nullopt},
        {"balance beyond 32 bits wins", INT32_MAX, 1000, 2147483648, TGameEnd::Won},
        {"balance beyond 32 bits loses", 50, INT32_MAX, -2147483648LL - 1, TGameEnd::Lost},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGameFixture f;
        // Set after construction, since the fixture fills in its own levels and resets the game.
        f.Game.StopWin = c.StopWin;
        f.Game.StopLoss = c.StopLoss;
        f.Game.Balance = c.Balance;
        EXPECT_EQ(StopReached(f.Game), c.End);
    }
}

} // namespace
} // namespace terzine
