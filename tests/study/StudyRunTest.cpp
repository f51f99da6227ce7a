// Playing and gathering the games of a study on several threads.

#include "study/Study.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace terzine {
namespace {

// Default settings; seeds that wrap past 2^32 within the study.
TStudyConfig SmallStudy(TMethod method, unsigned threads) {
    TStudyConfig config;
    config.Games = 300;
    config.MaxSpins = 5000;
    // 2^32 is 4294967296, so this base lies 196 below it, and the 300 games reach across the
    // boundary.
    config.Seed = 4294967100u;
    config.Method = method;
    config.Threads = threads;
    return config;
}

struct TRecordedStudy {
    std::vector<TGameResult> Games;
    TStudyOutcome Outcome;
};

// Records the games as they are gathered; raises `stop` once game
// `stopAfter` is gathered.
TRecordedStudy Record(const TStudyConfig& config, uint64_t stopAfter = UINT64_MAX) {
    std::atomic<bool> stop{false};
    TRecordedStudy recorded;
    TStudyCallbacks callbacks;
    // push_back takes no lock, so this relies on RunStudy making the calls one at a time, whatever
    // the thread count.
    callbacks.OnGame = [&](const TGameResult& game) {
        recorded.Games.push_back(game);
        // No game here has the default index UINT64_MAX, so without a second argument the study
        // runs to its end.
        if (game.Index == stopAfter) stop = true;
    };
    recorded.Outcome = RunStudy(config, stop, callbacks);
    return recorded;
}

// ASSERT_EQ needs a void function and returns from this helper alone; the calling test goes on
// after a failure.
void ExpectIndicesFromZero(const std::vector<TGameResult>& games) {
    for (size_t i = 0; i < games.size(); ++i)
        ASSERT_EQ(games[i].Index, i);
}

TEST(RunStudyTest, EveryThreadCountGathersTheSameGamesInOrder) {
    for (TMethod method : {TMethod::Auto, TMethod::Manual}) {
        // The one-thread run is the reference. Games keeps the order of the calls, so comparing it
        // compares that order too.
        const TRecordedStudy reference = Record(SmallStudy(method, 1));
        ASSERT_EQ(reference.Games.size(), 300u);
        ExpectIndicesFromZero(reference.Games);
        EXPECT_FALSE(reference.Outcome.Interrupted);
        for (unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            const TRecordedStudy other = Record(SmallStudy(method, threads));
            EXPECT_EQ(other.Games, reference.Games);
            const TStudyStats& a = reference.Outcome.Stats;
            const TStudyStats& b = other.Outcome.Stats;
            EXPECT_EQ(a.EndCounts, b.EndCounts);
            EXPECT_TRUE(a.StakedSum == b.StakedSum && a.BalanceSum == b.BalanceSum);
            EXPECT_EQ(a.Moments, b.Moments);
        }
    }
}

TEST(RunStudyTest, AStopLeavesTheGamesBeforeTheFirstUnfinishedOne) {
    TStudyConfig config = SmallStudy(TMethod::Auto, 2);
    // A million games keep the study far from its end when game 100 raises the flag.
    config.Games = 1000000;
    const TRecordedStudy recorded = Record(config, 100);
    EXPECT_TRUE(recorded.Outcome.Interrupted);
    // Game 100 itself was gathered, so at least 101 games, 0 to 100, are done; games gathered
    // after the flag went up count as well.
    EXPECT_GT(recorded.Outcome.GamesDone, 100u);
    EXPECT_LT(recorded.Outcome.GamesDone, config.Games);
    EXPECT_EQ(recorded.Games.size(), recorded.Outcome.GamesDone);
    EXPECT_EQ(recorded.Outcome.Stats.Games, recorded.Outcome.GamesDone);
    ExpectIndicesFromZero(recorded.Games);
}

TEST(RunStudyTest, AStopBeforeTheStartPlaysNothing) {
    std::atomic<bool> stop{true};
    const TStudyOutcome outcome = RunStudy(SmallStudy(TMethod::Auto, 2), stop);
    EXPECT_TRUE(outcome.Interrupted);
    EXPECT_EQ(outcome.GamesDone, 0u);
}

TEST(PlayStudyGameTest, AConstantStakeStakesNineOnEverySettledSpin) {
    TStudyConfig config = SmallStudy(TMethod::Auto, 1);
    config.MaxSpins = 1000;
    config.Settings = {2000000000, 2000000000, 1, 1, 10};
    const std::atomic<bool> stop{false};
    const auto game = PlayStudyGame(config, 5, stop);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->End, TGameEnd::Unfinished);
    // The game is cut off by MaxSpins, not by a win or a loss, so its end is Unfinished.
    EXPECT_EQ(game->Spins, 1000);
    EXPECT_EQ(game->Attacks, 1000);
    // The first two spins of a game are never settled.
    EXPECT_EQ(game->Staked, 9 * 998);
}

} // namespace
} // namespace terzine
