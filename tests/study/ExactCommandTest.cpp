// `terzine-sim exact` run end to end, as a user runs it.

#include "KnownExact.h"
#include "SimFolderTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

namespace terzine::test {
namespace {

using nlohmann::json;

class ExactCommandTest : public TSimFolderTest {};

// As sets, the keys compare without regard to order, and an added key fails a test just as a
// missing one does.
std::set<std::string> KeysOf(const json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

TEST_F(ExactCommandTest, JsonHoldsExactlyTheFiguresOfOneGame) {
    const json report = JsonReport(
        "exact", {"--max-spins", "3000", "--stop-win", "30", "--stop-loss", "300", "--quiet"});
    EXPECT_EQ(KeysOf(report),
              (std::set<std::string>{"method", "max_spins", "settings", "ends", "spins_to_end",
                                     "final_balance", "staked_per_game", "attacked_spins", "cost",
                                     "states", "performance"}));
    EXPECT_EQ(report["method"], "auto");
    EXPECT_EQ(report["max_spins"], 3000);
    EXPECT_EQ(report["settings"]["stop_loss"], 300);
    EXPECT_EQ(KeysOf(report["ends"]),
              (std::set<std::string>{"won", "lost", "won+lost", "unfinished"}));
    // The four ends exclude one another, "won+lost" being a spin that reaches both stops at once,
    // so their probabilities must add up to 1.
    double total = 0;
    for (const auto& [end, figures] : report["ends"].items())
        total += figures["probability"].get<double>();
    EXPECT_NEAR(total, 1, 1e-12);
    EXPECT_GT(report["spins_to_end"]["won"]["mean"].get<double>(), 3);
    EXPECT_EQ(KeysOf(report["final_balance"]),
              (std::set<std::string>{"mean", "p5", "median", "p95"}));
    EXPECT_LE(report["final_balance"]["p5"], report["final_balance"]["median"]);
    EXPECT_LE(report["final_balance"]["median"], report["final_balance"]["p95"]);
    // The cost is the loss per 100 staked. A street of 3 numbers among 37 returns 12 units, its
    // stake included, so 36/37 comes back on average and 100/37, about 2.7027, is lost whatever
    // the settings.
    EXPECT_NEAR(report["cost"]["percent"].get<double>(), 100.0 / 37, 1e-9);
    EXPECT_NEAR(report["cost"]["wald_residual"].get<double>(), 0, 1e-9);
    EXPECT_GT(report["states"], 0);
    EXPECT_EQ(KeysOf(report["performance"]), std::set<std::string>{"elapsed_seconds"});
}

TEST_F(ExactCommandTest, AnEndThatCannotHappenHasNoMeanSpins) {
    // Stop loss 0 ends every game at its first spin, lost.
    const json report = JsonReport("exact", {"--stop-loss", "0"});
    EXPECT_EQ(report["ends"]["lost"]["probability"], 1.0);
    EXPECT_EQ(report["spins_to_end"]["lost"]["mean"], 1.0);
    EXPECT_TRUE(report["spins_to_end"]["won"]["mean"].is_null());
    // No attack is settled by the first spin, so nothing has been staked and a cost per stake
    // would divide by zero: the figure is null.
    EXPECT_TRUE(report["cost"]["percent"].is_null());
}

TEST_F(ExactCommandTest, TextReportShowsEveryFigure) {
    const TProcessResult run =
        Sim({"exact", "--max-spins", "2000", "--risk", "9", "--stop-loss", "200"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "") << "no progress line off a terminal";
    // The captions are looked for and not their figures; "risk 9" also shows that the option
    // reached the settings printed.
    for (const char* caption :
         {"Won", "Lost", "Won and lost", "Unfinished", "won games", "lost games", "Final balance",
          "Staked per game", "Attacked spins/game", "Cost", "States", "Elapsed", "risk 9"})
        EXPECT_NE(run.Out.find(caption), std::string::npos) << caption;
}

// Each row names a page in out/, which a run that wrote anything would leave.
TEST_F(ExactCommandTest, BadInputIsRefusedWithOneLine) {
    const std::string plain = PlainFileInOut();
    const std::string none = (Base / "none.ini").string();
    const std::string page = OutFile("exact.html").string();
    // Wrong words, bad numbers and settings too large to solve are refused alike. The stop loss of
    // two billion is a valid number and fails on the solver's memory limit, hence the "1 GB" in
    // its row.
    const TBadCase cases[] = {
        {"manual method", {"exact", "--method", "manual", "--html", page}, "twelve streets"},
        {"unknown method", {"exact", "--method", "fast", "--html", page}},
        {"spins from a file", {"exact", "--spins", plain, "--html", page}},
        {"stop loss of two billion",
         {"exact", "--stop-loss", "2000000000", "--html", page},
         "1 GB"},
        {"huge cap and stop loss",
         {"exact", "--stake-cap", "2147483647", "--stop-loss", "100000000", "--html", page}},
        {"missing settings file", {"exact", "--settings", none, "--html", page}},
        {"negative max spins", {"exact", "--max-spins", "-1", "--html", page}},
        {"bad setting", {"exact", "--risk", "1.5", "--html", page}},
        {"single-run option before exact", {"--seed", "1", "exact", "--html", page}},
    };
    ExpectRefusedAsBadInput(cases);
}

TEST_F(ExactCommandTest, StudyShowsTheSameExactAnswerBesideItsEstimates) {
    // Every setting given, so that the figures below hold whatever the defaults.
    const std::vector<std::string> settings{"--max-spins", "3000", "--stop-win",   "50",
                                            "--stop-loss", "400",  "--base-stake", "1",
                                            "--stake-cap", "64",   "--risk",       "8"};
    json exact = JsonReport("exact", settings);
    // The elapsed time differs from run to run and is no part of the study's "exact" section,
    // which is compared as a whole further down.
    exact.erase("performance");
    // The numbers can be checked against each other: the three probabilities add up to 1, and the
    // mean balance is minus the stakes over 37, as 1875.9025 / 37 = 50.7001.
    ExpectKnownExact(exact, {.Won = 0.79918752982339,
                             .Lost = 0.20081243773408,
                             .Unfinished = 3.2442261667778e-08,
                             .WonMeanSpins = 219.28781690093,
                             .LostMeanSpins = 192.16691795821,
                             .MeanBalance = -50.700067775144,
                             .Staked = 1875.9025076578,
                             .AttackedSpins = 109.12331121312});
    std::vector<std::string> study{"study", "--games", "500", "--seed", "3", "--exact"};
    study.insert(study.end(), settings.begin(), settings.end());
    const TProcessResult text = Sim(study);
    // The text run comes first because the same argument list is then extended with --json and run
    // again.
    study.push_back("--json");
    const TProcessResult run = Sim(study);
    // A failed run ends the test here, since json::parse throws on text that is not JSON.
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(json::parse(run.Out)["exact"], exact);

    EXPECT_NE(text.Out.find("Beside the exact answer"), std::string::npos) << text.Out;

    // For the study a missing exact answer is a remark and not an error: the status is 0, whereas
    // `exact --method manual` is refused.
    const TProcessResult manual =
        Sim({"study", "--games", "50", "--seed", "3", "--method", "manual", "--exact"});
    EXPECT_EQ(manual.Status, 0) << manual.Err;
    EXPECT_NE(manual.Out.find("Exact: none, the manual method"), std::string::npos) << manual.Out;
}

// A solve that would take many minutes, stopped once under way: the handler
// ends it with nothing written, neither the report nor the page opened
// before the solve.
TEST_F(ExactCommandTest, CtrlCStopsWithStatus130AndNoOutput) {
    // The stop loss has to be large enough that the solve is still running when the interrupt
    // comes, yet small enough not to be refused for its memory, as two billion is; a refusal would
    // end the run before the stop.
    const auto [jsonResult, textResult] = InterruptedOnceUnderWay(
        {"exact", "--stop-loss", "100000"}, {"--json", "--html", OutFile("exact.html").string()});
    for (const TProcessResult& run : {jsonResult, textResult}) {
        ExpectStoppedByItsHandler(run);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(run.Err, "");
    }
    EXPECT_EQ(FilesInOut(), 0u) << "no page, whole or in part";
}

} // namespace
} // namespace terzine::test
