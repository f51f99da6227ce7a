/*
 * Walks the values of TGameEnd from 0 up to kAllGameEnds and checks that the caption tables and
 * the two key functions give each end a text of its own.
 */
#include "core/GameEnd.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace terzine;

namespace {

// A caption or key missing, or two ends spelt alike, would make a report
// or a page call one end by another's name.
TEST(GameEndTest, EveryEndHasItsOwnWordsInEachTable) {
    const std::pair<const char*, const TGameEndCaptions*> tables[] = {
        {"English", &kEnglishEndCaptions}, {"Italian", &kItalianEndCaptions}};
    for (const auto& [language, table] : tables) {
        std::set<std::string> seen;
        for (int end = 0; end < kAllGameEnds; ++end) {
            // The null check must abort the test, because building a std::string from a null
            // pointer is undefined.
            const char* caption = (*table)[static_cast<TGameEnd>(end)];
            ASSERT_NE(caption, nullptr) << language << " " << end;
            EXPECT_NE(std::string(caption), "") << language << " " << end;
            EXPECT_TRUE(seen.insert(caption).second) << language << " twice: " << caption;
        }
    }
}

TEST(GameEndTest, KeysAreDistinctAndARunsSpinsRunOutAsDone) {
    // One set for each function: both give WonAndLost the same key, which a shared set would
    // report as a duplicate.
    std::set<std::string> study, run;
    for (int end = 0; end < kAllGameEnds; ++end) {
        const auto e = static_cast<TGameEnd>(end);
        EXPECT_TRUE(study.insert(GameEndKey(e)).second) << GameEndKey(e);
        EXPECT_TRUE(run.insert(RunEndKey(e)).second) << RunEndKey(e);
    }
    EXPECT_STREQ(GameEndKey(TGameEnd::Unfinished), "unfinished");
    EXPECT_STREQ(RunEndKey(TGameEnd::Unfinished), "done");
    EXPECT_STREQ(RunEndKey(TGameEnd::WonAndLost), GameEndKey(TGameEnd::WonAndLost));
}

} // namespace
