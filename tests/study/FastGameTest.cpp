// The study's own automatic games against the plain one-game-at-a-time
// TGame loop of PlayStudyGame: every figure of every game must agree, for
// any settings a file can hold, on either way of computing the streams and
// any thread count.

#include "study/FastGame.h"
#include "study/Study.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <vector>

namespace terzine {
namespace {

// Plays seeded games twice, once through PlayAutoGames or RunStudy and once through PlayStudyGame,
// and compares the result records in order. A row of kCases holds settings and a spin limit;
// ConfigOf turns it into a study of 150 games, and PlainGames plays them as the reference. The
// first test calls PlayAutoGames directly on two stream paths, while the second goes through
// RunStudy with two methods and two thread counts. The last test needs no reference, as it raises
// the stop flag before the call.
struct TSettingsCase {
    const char* Name;
    TRunSettings Settings;
    uint64_t MaxSpins;
};

// Default play, the ends of every 32-bit setting, and the short games that
// end on their first spins.
const TSettingsCase kCases[] = {
    {"defaults", {}, 5000},
    {"always attacking, no cap", {50, 1000, 1, INT32_MAX, 10}, 3000},
    {"huge stakes and levels", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN}, 2000},
    {"huge stakes, attacking soon", {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, 9}, 2000},
    {"lowest of everything", {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MAX}, 2000},
    {"negative stakes", {100, 100, -5, -3, 8}, 2000},
    {"stake of zero, small cap", {30, 30, 0, 3, 8}, 2000},
    {"won at once", {0, 1000, 1, 64, 5}, 100},
    {"lost at once", {50, 0, 1, 64, 5}, 100},
    {"no spins", {}, 0},
    {"one spin", {}, 1},
    {"three spins", {50, 1000, 1, 64, 10}, 3},
    {"one spin past a batch of the stream", {50, 1000, 1, 64, 10}, 9},
};

constexpr uint64_t kSeed = 0x9E3779B97F4A7C15u; // both words of the key in use

TStudyConfig ConfigOf(const TSettingsCase& c, TMethod method, unsigned threads) {
    TStudyConfig config;
    config.Games = 150;
    config.MaxSpins = c.MaxSpins;
    config.Seed = kSeed;
    config.Method = method;
    config.Threads = threads;
    config.Settings = c.Settings;
    return config;
}

// Plays the absolute indices from first up to, but not including, first + count, so that sum must
// not wrap. The result is dereferenced unchecked, which relies on the stop flag staying down for
// the whole loop.
std::vector<TGameResult> PlainGames(const TStudyConfig& config, uint64_t first, uint64_t count) {
    const std::atomic<bool> stop{false};
    std::vector<TGameResult> games;
    for (uint64_t index = first; index < first + count; ++index) games.push_back(*PlayStudyGame(config, index, stop));
    return games;
}

TEST(FastGameTest, AutomaticGamesMatchThePlainLoopInEveryFigure) {
    for (const TSettingsCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        const TStudyConfig config = ConfigOf(c, TMethod::Auto, 1);
        // Absolute indices well past 2^32, as a study continued elsewhere has.
        for (uint64_t first : {uint64_t{0}, (uint64_t{1} << 40) + 7}) {
            // Played once for each starting index and then compared with both stream paths.
            const std::vector<TGameResult> plain = PlainGames(config, first, config.Games);
            for (TStreamPath path : {TStreamPath::Fastest, TStreamPath::Portable}) {
                SCOPED_TRACE(path == TStreamPath::Fastest ? "fastest stream" : "portable stream");
                const TAutoGamesRequest request{c.Settings, c.MaxSpins,   kSeed,
                                                first,      config.Games, path};
                const std::atomic<bool> stop{false};
                std::vector<TGameResult> fast;
                ASSERT_TRUE(PlayAutoGames(request, stop, fast));
                // The sizes must agree before the loop below, which indexes fast by plain's
                // length.
                ASSERT_EQ(fast.size(), plain.size());
                for (size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(fast[i], plain[i]) << "game " << plain[i].Index;
            }
        }
    }
}

TEST(FastGameTest, StudiesOfBothMethodsGatherThePlainLoopsGames) {
    for (const TSettingsCase& c : kCases) {
        for (TMethod method : {TMethod::Auto, TMethod::Manual}) {
            for (unsigned threads : {1u, 2u}) {
                SCOPED_TRACE(std::string(c.Name) + (method == TMethod::Auto ? ", auto" : ", manual") + ", threads " +
                             std::to_string(threads));
                const TStudyConfig config = ConfigOf(c, method, threads);
                std::vector<TGameResult> gathered;
                TStudyCallbacks callbacks;
                // The push takes no lock, so with two threads the test relies on OnGame being
                // called for one game at a time.
                callbacks.OnGame = [&](const TGameResult& game) { gathered.push_back(game); };
                const std::atomic<bool> stop{false};
                const TStudyOutcome outcome = RunStudy(config, stop, callbacks);
                EXPECT_FALSE(outcome.Interrupted);
                // Vector equality also checks order: games must be reported by rising index from
                // 0, even when two threads play them.
                EXPECT_EQ(gathered, PlainGames(config, 0, config.Games));
            }
        }
    }
}

TEST(FastGameTest, ARaisedStopPlaysNoGame) {
    // Forty games of up to 100000 spins from index 0, so there is work to refuse. The flag is up
    // before the call, and the result must be false with nothing left in games.
    const TAutoGamesRequest request{TRunSettings{}, 100000, 1, 0, 40, TStreamPath::Fastest};
    const std::atomic<bool> stop{true};
    std::vector<TGameResult> games;
    EXPECT_FALSE(PlayAutoGames(request, stop, games));
    EXPECT_TRUE(games.empty());
}

} // namespace
} // namespace terzine
